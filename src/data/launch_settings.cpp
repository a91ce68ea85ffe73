#include "data/launch_settings.h"

#include "text/byte_text.h"

namespace zandrel::data {

namespace {
constexpr std::string_view kSettingsFileName = "\\Steam_parameter.ini";
}  // namespace

std::string LaunchSettingsPath(std::string_view executablePath) {
    // The last backslash is looked for character by character: in code page 936 the byte 5C
    // can also be the second byte of a folder name's character.
    size_t lastBackslash = 0;
    for (size_t hit = text::Find(executablePath, "\\"); hit != text::npos;
         hit = text::Find(executablePath, "\\", hit + 1)) {
        lastBackslash = hit;
    }
    return std::string(executablePath.substr(0, lastBackslash)).append(kSettingsFileName);
}

std::string LoadLaunchParameters(IniDocument& settings, std::string_view path) {
    // A missing or unreadable file is no failure here: the default stands in.
    (void)settings.LoadFile(path, false);
    std::string parameters = settings.GetValue(kSettingsSection, kParameterKey);
    if (parameters.empty()) {
        return std::string(kDefaultParameters);
    }
    return parameters;
}

bool SaveLaunchParameters(IniDocument& settings,
                          std::string_view path,
                          std::string_view parameters) {
    (void)settings.SetValue(kSettingsSection, kParameterKey, parameters);
    return settings.SaveFile(path);
}

}  // namespace zandrel::data
