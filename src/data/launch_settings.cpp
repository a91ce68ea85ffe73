#include "data/launch_settings.h"

namespace zandrel::data {

namespace {
constexpr std::string_view kSettingsFileName = "\\Steam_parameter.ini";
}  // namespace

files::Path LaunchSettingsPath(files::PathView executablePath) {
    // The path is the system's own (UTF-16 on Windows), so its backslashes are found as they
    // are: no unit of another character has their value.
    const size_t lastBackslash = executablePath.rfind(files::PathChar('\\'));
    const files::PathView folder = lastBackslash == files::PathView::npos
                                       ? files::PathView()
                                       : executablePath.substr(0, lastBackslash);
    return files::Path(folder).append(files::AsciiPath(kSettingsFileName));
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
