#pragma once

#include <string>
#include <string_view>

// Text values of the current user's registry. Windows only.
namespace zandrel::steam {

// The Steam folder as the Steam client records it for the current user.
inline constexpr std::wstring_view kSteamPathValue = L"Software\\Valve\\Steam\\SteamPath";

// The text value named by `path` under HKEY_CURRENT_USER: the key path and the value name
// joined by the last backslash (a path without backslash is a key, and its default value is
// read). The UTF-16 data of a REG_SZ or REG_EXPAND_SZ value up to its first zero character,
// or up to the length stored when there is none; environment references are not expanded.
// Empty for an empty path, a missing key or value, and a value of any other type.
std::wstring ReadRegistryText(std::wstring_view path);

}  // namespace zandrel::steam
