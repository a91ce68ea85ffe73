#pragma once

// The settings file as a launch leaves it: the parameters of the click, then the region and
// the local time of the launch under [Launch]. The time is the moment the launch ran, so the
// tests compare the file with its time masked and check the time on its own. Portable.
#include <optional>
#include <string>
#include <string_view>

namespace zandrel::test_support {

inline constexpr std::string_view kLaunchTimeMark = "<time>";

// The "YYYY-MM-DD hh:mm:ss" after the first "\r\ntime=" of `bytes`; empty when there is none.
inline std::string LaunchTimeOf(const std::optional<std::string>& bytes) {
    constexpr std::string_view kKey = "\r\ntime=";
    const size_t at = bytes ? bytes->find(kKey) : std::string::npos;
    if (at == std::string::npos || bytes->size() < at + kKey.size() + 19) {
        return {};
    }
    return bytes->substr(at + kKey.size(), 19);
}

// `bytes` with that time written as "<time>".
inline std::optional<std::string> WithLaunchTimeMasked(std::optional<std::string> bytes) {
    const std::string time = LaunchTimeOf(bytes);
    if (!time.empty()) {
        bytes->replace(bytes->find("\r\ntime=") + 7, time.size(), kLaunchTimeMark);
    }
    return bytes;
}

// The file a launch writes from an empty start, its time masked; `region` in code page 936.
inline std::string SettingsAfterLaunch(std::string_view parameters, std::string_view region) {
    return "[Steam]\r\nparameter=" + std::string(parameters) +
           "\r\n\r\n[Launch]\r\nregion=" + std::string(region) +
           "\r\ntime=" + std::string(kLaunchTimeMark) + "\r\n\r\n";
}

}  // namespace zandrel::test_support
