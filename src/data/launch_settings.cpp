#include "data/launch_settings.h"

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

bool SaveLaunchParameters(IniDocument& settings,
                          files::PathView path,
                          std::string_view parameters) {
    (void)settings.SetValue(kSettingsSection, kParameterKey, parameters);
    return settings.SaveFile(path);
}

}  // namespace zandrel::data
