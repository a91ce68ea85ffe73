#include "app/program_objects.h"

#include "ui/event_pump.h"

namespace zandrel::app {

std::optional<ui::Window> MainWindow;
std::optional<ui::Skin> MainSkin;
std::optional<ui::Label> BackdropLabel;
std::optional<ui::ListView> RegionList;
std::optional<ui::Button> LaunchButton;
std::optional<ui::EditBox> ParametersEdit;
std::optional<ui::TextLine> StatusLine;
std::optional<IniDocument> ServerCatalogue;
std::optional<IniDocument> LaunchSettings;
std::optional<ui::PopupMenu> AboutMenu;
std::optional<net::ResponseRound> ResponseTimes;
std::optional<directory::DirectoryRefresh> ServerListRefresh;
std::optional<ui::ToolTip> ToolTips;

void ConstructProgramObjects() {
    MainWindow.emplace();
    MainSkin.emplace();
    BackdropLabel.emplace();
    RegionList.emplace();
    LaunchButton.emplace();
    ParametersEdit.emplace();
    StatusLine.emplace();
    // Loading and searching the documents keeps the window answering; they offer to pump at
    // every entry, so the pump looks at the queue only now and then.
    ServerCatalogue.emplace(&ui::PumpPendingEventsNowAndThen);
    LaunchSettings.emplace(&ui::PumpPendingEventsNowAndThen);
    AboutMenu.emplace();
    ResponseTimes.emplace();
    ServerListRefresh.emplace();
    ToolTips.emplace();
}

void DestroyProgramObjects() {
    ServerListRefresh.reset();
    ResponseTimes.reset();
    ToolTips.reset();
    MainSkin.reset();
    BackdropLabel.reset();
    RegionList.reset();
    LaunchButton.reset();
    ParametersEdit.reset();
    StatusLine.reset();
    ServerCatalogue.reset();
    LaunchSettings.reset();
    AboutMenu.reset();
    MainWindow.reset();
}

}  // namespace zandrel::app
