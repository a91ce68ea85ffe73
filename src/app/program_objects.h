#pragma once

#include <optional>

#include "directory/directory_refresh.h"
#include "ini/ini_document.h"
#include "net/response_round.h"
#include "ui/button.h"
#include "ui/edit_box.h"
#include "ui/label.h"
#include "ui/list_view.h"
#include "ui/popup_menu.h"
#include "ui/skin.h"
#include "ui/text_line.h"
#include "ui/tool_tip.h"
#include "ui/window.h"

// The program-wide objects. Each lives from the start of the program to EndProgram; the
// kit objects are empty until their Create, the documents until they are loaded.
namespace zandrel::app {

extern std::optional<ui::Window> MainWindow;  // the top-level window; its handle once created
extern std::optional<ui::Skin> MainSkin;
extern std::optional<ui::Label> BackdropLabel;
extern std::optional<ui::ListView> RegionList;
extern std::optional<ui::Button> LaunchButton;
extern std::optional<ui::EditBox> ParametersEdit;
extern std::optional<ui::TextLine> StatusLine;  // below the launch button
extern std::optional<IniDocument> ServerCatalogue;
extern std::optional<IniDocument> LaunchSettings;
extern std::optional<ui::PopupMenu> AboutMenu;
extern std::optional<net::ResponseRound> ResponseTimes;  // the measuring of the "延迟" column
extern std::optional<directory::DirectoryRefresh> ServerListRefresh;  // "更新服务器列表"
extern std::optional<ui::ToolTip> ToolTips;  // the tips of the main window's controls

// Constructs every object empty, in the order listed: no kit call, no file access.
void ConstructProgramObjects();
// Destroys them: first the refresh and the measuring (their workers stopped and joined, so
// nothing of them runs on), the tooltips (off the controls), then the skin (and with it the
// window), the controls, the two documents (neither is bound to a file, so nothing is
// written) and the menu.
void DestroyProgramObjects();

}  // namespace zandrel::app
