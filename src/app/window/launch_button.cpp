#include <windows.h>

#include <optional>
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
#include "ui/event_pump.h"

namespace zandrel::app {
namespace {

// True from the click until the launch has ended: while it waits for a walk to end (see
// LaunchFromMainWindow) and while it runs. Its waits and its boxes dispatch the window's
// messages, among them a close request (Esc, Alt+F4, the close button) and further clicks of
// the button.
bool launchUnderWay = false;
// A close request that came during the launch and waits for its end.
bool closeHeld = false;
// The choice of the click, from the click until its launch starts.
std::optional<steam::LaunchChoice> clickedChoice;

// Holds the region list and the parameters box (true) or lets them go (false). While held they
// take no input that would change them: the launch goes on with the choice of its click, and
// the window shows that choice. The window still paints, moves and takes its close request.
void HoldChoice(bool hold) {
    RegionList->HoldInput(hold);
    ParametersEdit->HoldInput(hold);
}

// The launch of the click, run where no walk is suspended below it.
void LaunchClickedChoice() {
    const steam::LaunchChoice choice = std::move(*clickedChoice);
    clickedChoice.reset();
    MainLaunchWindow window;
    const files::Path settingsPath = data::LaunchSettingsPath(files::ExecutablePath());
    const steam::LaunchOutcome outcome =
        steam::LaunchSteam(choice, window, *ServerCatalogue, *LaunchSettings, settingsPath);
    HoldChoice(false);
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
        return;  // a click or Enter while the launch waits, or while it waits to begin
    }
    // Taken before anything can dispatch a message: the launch is this choice.
    clickedChoice = ChoiceInMainWindow();
    launchUnderWay = true;
    HoldChoice(true);
    // The click may come from inside a read of the settings or the catalogue (a walk that
    // dispatches the waiting messages): the launch writes the settings, which refuse every
    // change during their walk, so it begins once that walk is over.
    ui::RunOutsideWalks(MainWindow->Handle(), LaunchClickedChoice);
}

}  // namespace zandrel::app
