#include "app/program_objects.h"
#include "app/window/main_window.h"
#include "data/launch_settings.h"
#include "files/whole_file.h"

namespace zandrel::app {

std::string StoredLaunchParameters() {
    const files::Path path = data::LaunchSettingsPath(files::ExecutablePath());
    return data::LoadLaunchParameters(*LaunchSettings, path);
}

}  // namespace zandrel::app
