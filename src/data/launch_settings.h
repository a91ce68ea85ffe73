#pragma once

#include <string>
#include <string_view>

#include "files/path.h"
#include "ini/ini_document.h"

// The launch parameters remembered in "Steam_parameter.ini" beside the program.
namespace zandrel::data {

inline constexpr std::string_view kDefaultParameters = "-udp -nofriendsui";
inline constexpr std::string_view kSettingsSection = "Steam";
inline constexpr std::string_view kParameterKey = "parameter";

// The settings file's path for the executable at `executablePath`: its folder (cut before
// the last backslash) followed by "\Steam_parameter.ini".
files::Path LaunchSettingsPath(files::PathView executablePath);

// Loads the file at `path` into `settings` (a missing or unreadable file leaves it as it is)
// and returns the stored parameters, or the default when the stored value is empty.
std::string LoadLaunchParameters(IniDocument& settings, files::PathView path);

// Stores `parameters` exactly as given (empty included) and saves the whole document to
// `path`; returns the save's result.
bool SaveLaunchParameters(IniDocument& settings, files::PathView path, std::string_view parameters);

}  // namespace zandrel::data
