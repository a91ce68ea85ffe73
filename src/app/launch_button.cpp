#include "app/main_window.h"
#include "app/program_objects.h"

namespace zandrel::app {

void OnLaunchButtonClick(const ui::ControlEvent& event) {
    if (event.control != LaunchButton->Handle()) {
        return;
    }
    // The launch procedure runs here, over a MainLaunchWindow; a started client ends the
    // program with EndProgram(0).
}

}  // namespace zandrel::app
