#pragma once

#include <string>
#include <string_view>

// The program's texts (code page 936 bytes) as Windows' wide functions take them, and back.
// Code page 936 is used whatever the system's code page. Windows only.
namespace zandrel::text {

inline constexpr unsigned kTextCodePage = 936;

// Code page 936 bytes to UTF-16; invalid bytes become the replacement character.
std::wstring Widen(std::string_view text);

// UTF-16 to code page 936 bytes; characters code page 936 lacks become "?".
std::string Narrow(std::wstring_view text);

}  // namespace zandrel::text
