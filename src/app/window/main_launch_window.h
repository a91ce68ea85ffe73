#pragma once

#include "steam/launch_steam.h"
#include "steam/launch_window.h"

namespace zandrel::app {

// What the user chose in the main window now: the selected row's region and the text of the
// parameters box.
steam::LaunchChoice ChoiceInMainWindow();

// The launch procedure's view of the main window while it runs, over MainWindow and
// StatusLine.
class MainLaunchWindow final : public steam::LaunchWindow {
  public:
    void ShowMessage(std::string_view title,
                     std::string_view text,
                     steam::MessageIcon icon) override;
    void PumpPendingEvents() override;
    // Shows the step's text in the status line.
    void ShowLaunchStep(steam::LaunchStep step) override;
};

}  // namespace zandrel::app
