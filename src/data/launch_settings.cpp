#include "data/launch_settings.h"

#include "text/calendar_time.h"

namespace zandrel::data {

namespace {
constexpr std::string_view kSettingsFileName = "Steam_parameter.ini";
}  // namespace

files::Path LaunchSettingsPath(files::PathView executablePath) {
    return files::FileBeside(executablePath, kSettingsFileName);
}

std::string LoadLaunchParameters(IniDocument& settings, files::PathView path) {
    // A missing or unreadable file is no failure here: the default stands in.
    (void)settings.LoadFile(path, false);
    std::string parameters = settings.GetValue(kSettingsSection, kParameterKey);
    if (parameters.empty()) {
        return std::string(kDefaultParameters);
    }
    return parameters;
}

// A refused value (the document is being walked) fails the save: writing the document then
// would put its old values in the file and report them as saved.
bool SaveLaunchParameters(IniDocument& settings,
                          files::PathView path,
                          std::string_view parameters) {
    if (!settings.SetValue(kSettingsSection, kParameterKey, parameters)) {
        return false;
    }
    return settings.SaveFile(path);
}

bool SaveRememberedLaunch(IniDocument& settings,
                          files::PathView path,
                          const RememberedLaunch& launch) {
    // A document that takes the first value takes the second: only a walk under way refuses,
    // and that is so for both or for neither.
    if (!settings.SetValue(kLaunchSection, kLaunchRegionKey, launch.region) ||
        !settings.SetValue(kLaunchSection, kLaunchTimeKey, launch.time)) {
        return false;
    }
    return settings.SaveFile(path);
}

std::optional<RememberedLaunch> StoredLaunch(const IniDocument& settings) {
    RememberedLaunch launch{settings.GetValue(kLaunchSection, kLaunchRegionKey),
                            settings.GetValue(kLaunchSection, kLaunchTimeKey)};
    if (launch.region.empty() || !text::CalendarSeconds(launch.time)) {
        return std::nullopt;
    }
    return launch;
}

}  // namespace zandrel::data
