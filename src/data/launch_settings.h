#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/path.h"
#include "ini/ini_document.h"

// The launch parameters remembered in "Steam_parameter.ini" beside the program, and the last
// launch (its region and local time) in the same file's [Launch] section.
namespace zandrel::data {

inline constexpr std::string_view kDefaultParameters = "-udp -nofriendsui";
inline constexpr std::string_view kSettingsSection = "Steam";
inline constexpr std::string_view kParameterKey = "parameter";
inline constexpr std::string_view kLaunchSection = "Launch";
inline constexpr std::string_view kLaunchRegionKey = "region";
inline constexpr std::string_view kLaunchTimeKey = "time";

// The last launch that rewrote Steam's files and went on to start Steam.
struct RememberedLaunch {
    std::string region;  // the region's name as in the list (code page 936)
    std::string time;    // local "YYYY-MM-DD hh:mm:ss"

    friend bool operator==(const RememberedLaunch&, const RememberedLaunch&) = default;
};

// The settings file's path for the executable at `executablePath`: its folder (cut before
// the last backslash) followed by "\Steam_parameter.ini".
files::Path LaunchSettingsPath(files::PathView executablePath);

// Loads the file at `path` into `settings` (a missing or unreadable file leaves it as it is)
// and returns the stored parameters, or the default when the stored value is empty.
std::string LoadLaunchParameters(IniDocument& settings, files::PathView path);

// Stores `parameters` exactly as given (empty included) and saves the whole document to
// `path`; returns the save's result. False, with nothing stored and nothing written, while
// `settings` is being walked (called from a message that the walk's pump dispatched): the
// document refuses the value, and such a save is a failed one.
[[nodiscard]] bool SaveLaunchParameters(IniDocument& settings,
                                        files::PathView path,
                                        std::string_view parameters);

// Stores `launch` as the [Launch] keys "region" and "time" (replacing earlier ones, every
// other line kept) and saves the whole document to `path`; returns the save's result. False,
// with nothing stored and nothing written, while `settings` is being walked, as above.
[[nodiscard]] bool SaveRememberedLaunch(IniDocument& settings,
                                        files::PathView path,
                                        const RememberedLaunch& launch);

// The launch stored in `settings`: nullopt when "region" is empty or "time" is not a calendar
// "YYYY-MM-DD hh:mm:ss" (text::CalendarSeconds). The file is outside input: whether the region
// is one of the list in use, and whether the time is plausible, is the caller's to judge.
std::optional<RememberedLaunch> StoredLaunch(const IniDocument& settings);

}  // namespace zandrel::data
