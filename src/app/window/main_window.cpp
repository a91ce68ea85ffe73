#include "app/window/main_window.h"

#include <windows.h>

#include <shellapi.h>
#include <windowsx.h>

#include <string>

#include "app/program_objects.h"
#include "app/servers/response_times.h"
#include "app/servers/server_list.h"
#include "app/servers/server_list_refresh.h"
#include "app/start/startup_marks.h"
#include "app/status/status_line.h"
#include "app/status/status_verdict.h"
#include "app/window/about_menu.h"
#include "files/system_library.h"
#include "ui/colour.h"

namespace zandrel::app {
namespace {

constexpr wchar_t kHomePageAddress[] = L"" ZANDREL_HOME_PAGE;

// Posted while the window is built, so it is handled once the window has been shown.
constexpr UINT kWindowShownMessage = WM_APP + 0x104;
// Posted when the window is activated: the server list file is looked at once the
// activation is over (a box may follow).
constexpr UINT kWindowActivatedMessage = WM_APP + 0x105;

// Wide enough for "1999 ms ★" in bold; the region column takes the rest.
constexpr int kFigureColumnWidth = 76;

constexpr char kParametersTip[] =
    "Steam 启动参数：启动 Steam 时附加的命令行参数，保存在 Steam_parameter.ini";

// The tips of the controls. Made once the window is shown: the first frame shows none, and a
// tooltip window with its tools costs the start-up a window and a hook on every control.
void AttachTips() {
    ToolTips->Create(*MainWindow);
    ToolTips->AttachText(ParametersEdit->Handle(), kParametersTip);
    ToolTips->AttachTextSource(RegionList->Handle(), RegionListTip);
    // The status line's whole text and the last connections; a step's text where it is cut.
    ToolTips->AttachTextSource(StatusLine->Handle(), [](POINT) {
        std::string tip = StatusTip();
        return !tip.empty() && tip != StatusLine->Text() ? tip
               : StatusLine->IsCutOff()                  ? StatusLine->Text()
                                                         : std::string();
    });
}

// The band below the button and the box, two lines of the default font high. It is empty in the
// first frame, so it is made once that frame is painted: there the window's background shows
// as it would through the empty band.
void CreateStatusLine() {
    StatusLine->Create(*MainWindow,
                       {.placement = {8, 280, 250, 36}, .text = {}, .liveRegion = true});
}

// The first things after the window is shown: the first frame is painted, the status line is
// made, the tips are attached, measuring starts, the status line reads Steam's connection log,
// and an unusable server list file is reported.
void OnWindowShown() {
    // Posted work comes before painting in the message loop: the window is painted first, so
    // that none of what follows delays its first frame.
    ::UpdateWindow(MainWindow->Handle());
    CreateStatusLine();
    AttachTips();
    StartResponseRound();
    ShowStatus();
    ShowServerListProblem();
}

}  // namespace

void BuildMainWindow() {
    ui::Window& window = *MainWindow;

    // What the status line and the server list ask of the window, told before any handler of
    // it can run.
    BindStatusLine({.launching = IsLaunching, .refreshProgress = RefreshProgressText});
    BindServerList(IsLaunching);

    // A translucent white panel behind the region list: 8 pixels left of it, 5 above, and 28
    // past its right edge.
    BackdropLabel->Create(window, {.placement = {0, 31, 252, 188},
                                   .text = {},
                                   .lineType = 1,
                                   .background1 = ui::MakeArgb(0xFFFFFF, 180),
                                   .background2 = ui::MakeArgb(0xFFFFFF, 80)});
    MarkStartupStep("backdrop");

    RegionList->Create(window, {.placement = {8, 36, 216, 209},
                                .textColour = ui::MakeArgb(0),
                                .backgroundColour = ui::MakeArgb(0xFFFFFF)});
    // The region column takes what the figures column leaves once the rows are in (a vertical
    // scroll bar may take width): until then it has none, so the list never lays itself out for
    // columns wider than itself.
    RegionList->AddColumn("地区", 0);
    // Screen readers hear the list's name and the mark, which they cannot see.
    RegionList->SetAccessibleName("地区");
    RegionList->SetMarkDescription(kConfiguredRegionTip);
    // The figures line up on their units, the best region's " ★" in a slot to their right.
    RegionList->AddFiguresColumn("延迟", kFigureColumnWidth, " ★");
    MarkStartupStep("list");

    LaunchButton->Create(window,
                         {.placement = {8, 253, 72, 24}, .text = "启动Steam", .isDefault = true});
    LaunchButton->onClick = OnLaunchButtonClick;
    window.onCloseRequest = MayCloseMainWindow;

    // The box starts with the remembered parameters (or the default), so its text is set once.
    std::string parameters = StoredLaunchParameters();
    MarkStartupStep("parameters");
    ParametersEdit->Create(window, {.placement = {88, 253, 136, 24},
                                    .text = std::move(parameters),
                                    .borderColour = 0,
                                    .lengthLimit = 0});
    // The window before the box is the button, which screen readers would take for its label.
    ParametersEdit->SetAccessibleName("启动参数");
    MarkStartupStep("controls");

    RegionList->onRightButtonUp = [](const ui::ControlEvent&) { ShowAboutMenu(); };
    // The keyboard's ways to the same: Enter launches, the menu key opens the menu at the row.
    RegionList->onEnter = [](const ui::ControlEvent&) { LaunchFromMainWindow(); };
    RegionList->onRowDoubleClick = RegionList->onEnter;
    RegionList->onContextMenuKey = [](const ui::ControlEvent& event) {
        ShowAboutMenuAt(POINT{GET_X_LPARAM(event.lParam), GET_Y_LPARAM(event.lParam)});
    };

    FillRegionList();
    MarkStartupStep("rows");

    FillAboutMenu(*AboutMenu,
                  {StartResponseRound, RefreshServerList, EditServerList, OpenHomePage});

    window.SetKeyCommand(VK_F5, StartResponseRound);
    BindResponseTimes();
    BindServerListRefresh(IsLaunching);
    window.Observe(kWindowShownMessage, [](WPARAM, LPARAM) { OnWindowShown(); });
    window.Observe(WM_ACTIVATE, [](WPARAM wParam, LPARAM) {
        if (LOWORD(wParam) != WA_INACTIVE) {
            ::PostMessageW(MainWindow->Handle(), kWindowActivatedMessage, 0, 0);
        }
    });
    window.Observe(kWindowActivatedMessage, [](WPARAM, LPARAM) {
        FollowServerListFile();
        ShowStatus();
    });
    ::PostMessageW(window.Handle(), kWindowShownMessage, 0, 0);
}

namespace {

// No menu while a launch runs: the launch would wait in the menu's loop until it closed, and the
// chosen item would run inside the launch.
void PopUpAboutMenu(int x, int y) {
    if (!IsLaunching()) {
        MainSkin->PopUp(*AboutMenu, x, y);
    }
}

}  // namespace

void ShowAboutMenu() {
    PopUpAboutMenu(0, 0);
}

void ShowAboutMenuAt(POINT screenPoint) {
    PopUpAboutMenu(screenPoint.x, screenPoint.y);
}

void OpenHomePage() {
    // Explorer by its full path in the Windows folder: a file named explorer.exe beside the
    // program (or anywhere on the search path) must never be the one that runs.
    wchar_t windowsFolder[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryW(windowsFolder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return;
    }
    std::wstring explorer(windowsFolder, length);
    if (explorer.back() != L'\\') {
        explorer += L'\\';
    }
    explorer += L"explorer.exe";
    // The shell is loaded for this item only (importing it would load it, and the libraries it
    // needs, at every start, before the window shows); once loaded it stays, since what it
    // started may still be running in it.
    static const files::SystemLibrary shell = files::SystemLibrary::Load(L"shell32.dll");
    if (auto shellExecute = shell.Find<decltype(&::ShellExecuteW)>("ShellExecuteW")) {
        shellExecute(nullptr, L"open", explorer.c_str(), kHomePageAddress, L"", SW_SHOWNORMAL);
    }
}

}  // namespace zandrel::app
