#include <windows.h>

#include <utility>

#include "app/program_objects.h"
#include "app/servers/server_list.h"
#include "app/start/end_program.h"
#include "app/status/status_line.h"
#include "app/window/main_launch_window.h"
#include "app/window/main_window.h"
#include "data/launch_settings.h"
#include "files/whole_file.h"
#include "steam/launch_steam.h"

namespace zandrel::app {
namespace {

// True while a launch runs. Its waits and its boxes dispatch the window's messages, among them
// a close request (Esc, Alt+F4, the close button) and further clicks of the button.
bool launchUnderWay = false;
// A close request that came during the launch and waits for its end.
bool closeHeld = false;

// While it lives, the region list and the parameters box take no input that would change them:
// the launch goes on with the choice of its click, and the window shows that choice. The window
// still paints, moves and takes its close request.
class ChoiceHold {
  public:
    ChoiceHold() {
        RegionList->HoldInput(true);
        ParametersEdit->HoldInput(true);
    }
    ChoiceHold(const ChoiceHold&) = delete;
    ChoiceHold& operator=(const ChoiceHold&) = delete;
    ~ChoiceHold() {
        RegionList->HoldInput(false);
        ParametersEdit->HoldInput(false);
    }
};

}  // namespace

bool MayCloseMainWindow() {
    if (launchUnderWay) {
        // The window stays until the launch is over: its boxes need their owner, and the
        // files are written as for any launch.
        closeHeld = true;
        return false;
    }
    return true;
}

bool IsLaunching() {
    return launchUnderWay;
}

void OnLaunchButtonClick(const ui::ControlEvent& event) {
    if (event.control == LaunchButton->Handle()) {
        LaunchFromMainWindow();
    }
}

void LaunchFromMainWindow() {
    if (launchUnderWay) {
        return;  // a click or Enter while the launch waits
    }
    // Taken before anything can dispatch a message: the launch is this choice.
    const steam::LaunchChoice choice = ChoiceInMainWindow();
    MainLaunchWindow window;
    const files::Path settingsPath = data::LaunchSettingsPath(files::ExecutablePath());
    launchUnderWay = true;
    steam::LaunchOutcome outcome;
    {
        const ChoiceHold hold;
        outcome =
            steam::LaunchSteam(choice, window, *ServerCatalogue, *LaunchSettings, settingsPath);
    }
    launchUnderWay = false;
    if (outcome == steam::LaunchOutcome::kStarted) {
        EndProgram(0);
    }
    // The launch stopped after its box; a close asked for meanwhile now takes its course.
    if (std::exchange(closeHeld, false)) {
        ::PostMessageW(MainWindow->Handle(), WM_CLOSE, 0, 0);
        return;
    }
    // The server list file may have changed while the launch held the list still.
    FollowServerListFile();
    // The box that stopped the launch is closed: the status line says again where Steam last
    // connected.
    ShowStatus();
}

}  // namespace zandrel::app
