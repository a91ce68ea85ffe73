#include "app/program_objects.h"
#include "app/window/main_window.h"
#include "data/launch_settings.h"
#include "files/whole_file.h"

namespace zandrel::app {

void ShowLaunchParameters() {
    const files::Path path = data::LaunchSettingsPath(files::ExecutablePath());
    ParametersEdit->SetText(data::LoadLaunchParameters(*LaunchSettings, path));
}

}  // namespace zandrel::app
