#pragma once

#include "steam/launch_window.h"

namespace zandrel::app {

// The launch procedure's view of the main window, over RegionList, ParametersEdit and
// MainWindow.
class MainLaunchWindow final : public steam::LaunchWindow {
  public:
    int SelectedRegionRow() override;
    std::string RegionRowText(int row) override;
    std::string ParametersText() override;
    void ShowMessage(std::string_view title,
                     std::string_view text,
                     steam::MessageIcon icon) override;
    void PumpPendingEvents() override;
    // Shows the step's text in the status line.
    void ShowLaunchStep(steam::LaunchStep step) override;
};

}  // namespace zandrel::app
