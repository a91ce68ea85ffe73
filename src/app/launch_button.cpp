#include "app/end_program.h"
#include "app/main_launch_window.h"
#include "app/main_window.h"
#include "app/program_objects.h"
#include "data/launch_settings.h"
#include "files/whole_file.h"
#include "steam/launch_steam.h"

namespace zandrel::app {

void OnLaunchButtonClick(const ui::ControlEvent& event) {
    if (event.control == LaunchButton->Handle()) {
        LaunchFromMainWindow();
    }
}

void LaunchFromMainWindow() {
    MainLaunchWindow window;
    const files::Path settingsPath = data::LaunchSettingsPath(files::ExecutablePath());
    if (steam::LaunchSteam(window, *ServerCatalogue, *LaunchSettings, settingsPath) ==
        steam::LaunchOutcome::kStarted) {
        EndProgram(0);
    }
}

}  // namespace zandrel::app
