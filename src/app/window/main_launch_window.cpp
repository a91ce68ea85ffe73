#include "app/window/main_launch_window.h"

#include "app/program_objects.h"
#include "app/status/status_line.h"
#include "app/status/status_text.h"
#include "ui/event_pump.h"
#include "ui/message_box.h"

namespace zandrel::app {

steam::LaunchChoice ChoiceInMainWindow() {
    steam::LaunchChoice choice;
    if (const int row = RegionList->SelectedRow(); row > 0) {
        choice.regionName = RegionList->CellText(row, 1);
    }
    choice.parameters = ParametersEdit->Text();
    return choice;
}

void MainLaunchWindow::ShowMessage(std::string_view title,
                                   std::string_view text,
                                   steam::MessageIcon icon) {
    const int iconCode =
        icon == steam::MessageIcon::kInformation ? ui::kInformationIcon : ui::kNoIcon;
    ui::ShowMessageBox(MainWindow->Handle(), title, text, iconCode);
}

void MainLaunchWindow::PumpPendingEvents() {
    ui::PumpPendingEvents();
}

void MainLaunchWindow::ShowLaunchStep(steam::LaunchStep step) {
    switch (step) {
        case steam::LaunchStep::kClosingSteam:
            ShowStatusStep(kClosingSteamText);
            break;
        case steam::LaunchStep::kRewritingConfig:
            ShowStatusStep(kRewritingText);
            break;
        case steam::LaunchStep::kStartingSteam:
            ShowStatusStep(kStartingSteamText);
            break;
    }
    // Painted now: the launch may wait without dispatching messages before the next step.
    ::UpdateWindow(StatusLine->Handle());
}

}  // namespace zandrel::app
