// Journeys through the main window of the real zandrel.exe as a dialog box would answer them,
// with real mouse and keyboard input, at the prefix's DPI: a double click below the rows, the
// selected row's tint once the focus has left the list, Tab into the parameters box, the
// header's divider that does not move, the tips of the parameters box, of a cut-off name and
// of a figure, and the best region brought into view at the end of a round.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "default_face.h"
#include "driver/driver.h"
#include "main_window_fixture.h"
#include "server_list_file.h"
#include "support/cm_stand_in.h"
#include "ui/unique_ui_handle.h"

namespace zandrel::e2e {
namespace {

using test_support::CmBehaviour;
using test_support::StandInCm;

constexpr wchar_t kMeasuring[] = L"…";
constexpr wchar_t kMark[] = L" ★";
constexpr wchar_t kDefaultParameters[] = L"-udp -nofriendsui";
constexpr wchar_t kParametersTip[] =
    L"Steam 启动参数：启动 Steam 时附加的命令行参数，保存在 Steam_parameter.ini";
constexpr wchar_t kUnreachableTip[] = L"不可达：连接被拒绝、无法到达，或对方不是 Steam 连接服务器";
// Wider than the region column at any DPI.
constexpr wchar_t kLongName[] = L"一个名字很长很长很长很长很长很长很长的地区";
// A loopback address where nothing listens: its region is unreachable at once.
constexpr char kNobody[] = "127.0.0.9:27017";

// The colour channels' largest distance from white.
int DistanceFromWhite(COLORREF colour) {
    return 255 - std::min({GetRValue(colour), GetGValue(colour), GetBValue(colour)});
}

// The darkest pixel (lowest channel sum) of `rect` of `window` on screen.
int DarkestSum(HWND window, const RECT& rect) {
    int darkest = 765;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const COLORREF colour = ScreenPixel(window, POINT{x, y});
            darkest = std::min(darkest, GetRValue(colour) + GetGValue(colour) + GetBValue(colour));
        }
    }
    return darkest;
}

UINT TestDpi() {
    const char* value = std::getenv("ZANDREL_TEST_DPI");
    return value != nullptr ? static_cast<UINT>(std::atoi(value)) : 96;
}

// The line height of the window's default face at `dpi`.
int LineHeight(UINT dpi) {
    const ui::UniqueFont font = DefaultFaceAt(dpi);
    const ui::WindowDc screen = ui::WindowDc::Client(nullptr);
    const ui::SelectedObject selected(screen.Get(), font.Get());
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen.Get(), &metrics);
    return metrics.tmHeight;
}

LRESULT ColumnWidth(HWND list, int column) {
    return ::SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0);
}

class WindowJourney : public MainWindowFixture {
  protected:
    // Starts the program with `serverFile` as its server list (when given), under a name that
    // lets it measure when `measuring`.
    void StartWith(std::optional<std::string> serverFile, bool measuring = false) {
        if (serverFile) {
            ASSERT_TRUE(folder.WriteFile(kServerFile, *serverFile));
        }
        Start(std::nullopt, measuring ? kMeasuringExe : L"zandrel.exe");
        ASSERT_TRUE(BringToFront(window));
    }

    [[nodiscard]] int TopRow() const {
        return static_cast<int>(::SendMessageW(list, LVM_GETTOPINDEX, 0, 0)) + 1;
    }

    // The visible tooltip window of the program, or null.
    [[nodiscard]] HWND ShownTip() const {
        const std::vector<HWND> tips = TopLevelWindows(program->ProcessId(), TOOLTIPS_CLASSW);
        return tips.empty() ? nullptr : tips.front();
    }

    // Rests the mouse at `clientPoint` of `control` and waits for a tip that says `text`.
    testing::AssertionResult TipAt(HWND control, POINT clientPoint, std::wstring_view text) const {
        MoveMouse(ClientToScreenPoint(control, clientPoint));
        HWND tip = nullptr;
        if (WaitUntil([&] { return (tip = ShownTip()) != nullptr && WindowText(tip) == text; })) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure()
               << "the tip says \"" << (tip != nullptr ? Narrow(WindowText(tip)) : "<no tip>")
               << "\", not \"" << Narrow(text) << "\"";
    }

    void CloseWithEsc() const {
        ASSERT_TRUE(BringToFront(window));
        PressKey(VK_ESCAPE);
        EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
    }
};

TEST_F(WindowJourney, DoubleClickBelowTheRowsLaunchesNothing) {
    StartWith(ServerFile({{L"甲地区", kNobody}, {L"乙地区", kNobody}}, true));
    RemoteListView rows(list);
    ASSERT_EQ(rows.RowCount(), 2);
    const std::optional<RECT> last = rows.RowRect(2);
    ASSERT_TRUE(last.has_value());
    ASSERT_LT(last->bottom + 20, ClientRect(list).bottom) << "no empty part below the rows";

    DoubleClick(list, POINT{40, last->bottom + 20});
    // A launch without a region would have put its box up in the handler, over a window that
    // then takes no click: the menu opens on the next right-click, and no box is there.
    HWND menu = OpenMenuOnRow(program->ProcessId(), list, 1);
    EXPECT_NE(menu, nullptr) << "the window took no right-click";
    EXPECT_TRUE(TopLevelWindows(program->ProcessId(), L"#32770").empty()) << "a box is open";
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return PopupMenus(program->ProcessId()).empty(); }));
    CloseWithEsc();
}

TEST_F(WindowJourney, SelectedRowKeepsAVisibleTintWhenTheFocusLeavesTheList) {
    StartWith(std::nullopt);
    RemoteListView rows(list);
    const std::optional<RECT> third = rows.RowRect(3);
    const std::optional<RECT> fourth = rows.RowRect(4);
    ASSERT_TRUE(third && fourth);
    Click(list, *rows.RowCentre(3));
    ASSERT_TRUE(WaitUntil([&] { return rows.SelectedRow() == 3; }));
    // A point of the row where no text lies: the right end of the figure column.
    const LONG x = ClientRect(list).right - 4;
    const POINT inRow{x, (third->top + third->bottom) / 2};
    const POINT below{x, (fourth->top + fourth->bottom) / 2};

    // With the focus in the list the row has the selection's blue.
    constexpr COLORREF highlight = RGB(0x00, 0x63, 0xB1);
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(list, inRow) == highlight; }))
        << std::hex << "focused: " << ScreenPixel(list, inRow) << ", selection " << highlight;

    Click(edit, ClientCentre(edit));
    ASSERT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == edit; }));
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(list, inRow) != highlight; }));
    const COLORREF tint = ScreenPixel(list, inRow);
    EXPECT_GE(DistanceFromWhite(tint), 24) << std::hex << "tint " << tint;
    EXPECT_EQ(ScreenPixel(list, below), RGB(0xFF, 0xFF, 0xFF)) << "the row below is white";
    // The name stays readable: dark text on the tint.
    const RECT name = rows.RowRect(3, LVIR_LABEL).value_or(RECT{});
    EXPECT_LT(DarkestSum(list, name), 3 * 0x60) << "no dark text in the selected row";
    CloseWithEsc();
}

TEST_F(WindowJourney, TabSelectsTheParametersAndAClickPlacesTheCaret) {
    StartWith(std::nullopt);
    const auto selection = [&] {
        const auto range = static_cast<DWORD>(::SendMessageW(edit, EM_GETSEL, 0, 0));
        return std::pair<int, int>(LOWORD(range), HIWORD(range));
    };
    const int length = static_cast<int>(std::wstring_view(kDefaultParameters).size());
    ASSERT_EQ(WindowText(edit), kDefaultParameters);
    ASSERT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == list; }));
    PressKey(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == button; }));
    PressKey(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == edit; }));
    EXPECT_TRUE(WaitUntil([&] { return selection() == std::pair(0, length); }))
        << "selected " << selection().first << " to " << selection().second;

    // A click puts the caret where it lands; nothing stays selected.
    Click(list, *RemoteListView(list).RowCentre(1));
    ASSERT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == list; }));
    Click(edit, POINT{ClientRect(edit).right / 2, ClientRect(edit).bottom / 2});
    ASSERT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == edit; }));
    EXPECT_TRUE(WaitUntil([&] {
        const auto [start, end] = selection();
        return start == end && start > 0 && start < length;
    })) << "selected "
        << selection().first << " to " << selection().second;
    CloseWithEsc();
}

TEST_F(WindowJourney, HeaderDividerCanNeitherBeDraggedNorDoubleClicked) {
    StartWith(std::nullopt);
    HWND header = FindChild(list, WC_HEADERW);
    ASSERT_NE(header, nullptr);
    const LRESULT region = ColumnWidth(list, 0);
    const LRESULT figure = ColumnWidth(list, 1);
    ASSERT_EQ(region + figure, ClientRect(list).right);
    const POINT divider{static_cast<LONG>(region), ClientRect(header).bottom / 2};

    Drag(header, divider, -60, 0);
    Drag(header, divider, 40, 0);
    DoubleClick(header, divider);
    // The clicks reached the window: the list still answers a right-click with its menu.
    HWND menu = OpenMenuOnRow(program->ProcessId(), list, 1);
    ASSERT_NE(menu, nullptr);
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return PopupMenus(program->ProcessId()).empty(); }));
    EXPECT_EQ(ColumnWidth(list, 0), region);
    EXPECT_EQ(ColumnWidth(list, 1), figure);
    EXPECT_FALSE(::GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL) << "a horizontal scroll bar";
    CloseWithEsc();
}

TEST_F(WindowJourney, TipsOfTheParametersBoxACutOffNameAndAFigure) {
    StartWith(ServerFile({{kLongName, kNobody}, {L"短名", kNobody}}, true), true);
    RemoteListView rows(list);
    ASSERT_EQ(rows.CellText(1), kLongName);
    ASSERT_TRUE(WaitUntil([&] { return rows.CellText(2, 2) == L"不可达"; }));

    EXPECT_TRUE(TipAt(edit, ClientCentre(edit), kParametersTip));
    // In the window's font at the window's DPI.
    // Two lines in the window's font at the window's DPI: wrapped at a width that grows with
    // the DPI, as tall as two lines of the font and less than three.
    const int line = LineHeight(TestDpi());
    const LONG tipHeight = ClientRect(ShownTip()).bottom;
    EXPECT_GE(tipHeight, 2 * line) << "a line is " << line << " pixels";
    EXPECT_LT(tipHeight, 3 * line) << "a line is " << line << " pixels";

    const std::optional<RECT> first = rows.RowRect(1, LVIR_LABEL);
    const std::optional<RECT> second = rows.RowRect(2, LVIR_LABEL);
    ASSERT_TRUE(first && second);
    const LONG nameX = first->left + 20;
    EXPECT_TRUE(TipAt(list, POINT{nameX, (first->top + first->bottom) / 2}, kLongName));
    const LONG figureX = static_cast<LONG>(ColumnWidth(list, 0)) + 10;
    EXPECT_TRUE(TipAt(list, POINT{figureX, (second->top + second->bottom) / 2}, kUnreachableTip));
    // A name that fits has no tip: the figure's tip goes.
    MoveMouse(ClientToScreenPoint(list, POINT{nameX, (second->top + second->bottom) / 2}));
    EXPECT_TRUE(WaitUntil([&] { return ShownTip() == nullptr; }))
        << "a tip stays: " << Narrow(WindowText(ShownTip()));
    CloseWithEsc();
}

// The borderless window stands out on any desktop: a frame one device pixel wide at every
// DPI in a mid grey, inside which the window's own background starts at once, and the
// system's drop shadow asked for by the window class.
TEST_F(WindowJourney, FrameIsOneDevicePixelAndTheClassAsksForTheShadow) {
    StartWith(std::nullopt);
    EXPECT_TRUE(::GetClassLongW(window, GCL_STYLE) & CS_DROPSHADOW);
    constexpr COLORREF kFrame = RGB(0x80, 0x80, 0x80);
    constexpr COLORREF kBackground = RGB(0xEC, 0xEC, 0xEC);
    const RECT client = ClientRect(window);
    const int right = client.right - 1;
    const int bottom = client.bottom - 1;
    const int dpi = static_cast<int>(TestDpi());
    auto at = [&](int length96) { return ::MulDiv(length96, dpi, 96); };
    ASSERT_TRUE(WaitUntil([&] {
        return ScreenPixel(window, POINT{0, bottom / 2}) == kFrame;
    })) << std::hex
        << ScreenPixel(window, POINT{0, bottom / 2});
    // Down both sides (the title bar, beside the panel behind the list, below the controls)
    // and along the top (the caption, the close button) and the bottom.
    for (const int y : {0, at(14), at(120), at(300), bottom}) {
        EXPECT_EQ(ScreenPixel(window, POINT{0, y}), kFrame) << "left edge, y " << y;
        EXPECT_EQ(ScreenPixel(window, POINT{right, y}), kFrame) << "right edge, y " << y;
    }
    for (const int x : {at(60), at(133), right - at(17)}) {
        EXPECT_EQ(ScreenPixel(window, POINT{x, 0}), kFrame) << "top edge, x " << x;
        EXPECT_EQ(ScreenPixel(window, POINT{x, bottom}), kFrame) << "bottom edge, x " << x;
    }
    // One pixel: the background is there right inside it.
    EXPECT_EQ(ScreenPixel(window, POINT{1, at(300)}), kBackground);
    EXPECT_EQ(ScreenPixel(window, POINT{right - 1, at(150)}), kBackground);
    EXPECT_EQ(ScreenPixel(window, POINT{at(133), bottom - 1}), kBackground);
    EXPECT_EQ(ScreenPixel(window, POINT{at(133), 1}), kBackground);
    CloseWithEsc();
}

// The columns (from 0 in the list's client coordinates) of `rect` that hold a dark pixel.
std::vector<int> InkColumns(HWND window, const RECT& rect) {
    std::vector<int> columns;
    for (int x = rect.left; x < rect.right; ++x) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            const COLORREF colour = ScreenPixel(window, POINT{x, y});
            if (GetRValue(colour) + GetGValue(colour) + GetBValue(colour) < 3 * 160) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

// The 「延迟」 column is right-aligned (its format, so the header and screen readers agree), and
// its figures end in one place whatever their length, the best region's ★ in a slot of its own
// to their right; 超时 and 不可达 end where the figures end. The cells' texts are unchanged.
TEST_F(WindowJourney, FiguresLineUpOnTheirUnitsWithTheMarkInItsOwnSlot) {
    std::unique_ptr<StandInCm> fast = StandInCm::Start("127.0.0.2", CmBehaviour::kAnswer, 10);
    std::unique_ptr<StandInCm> middle = StandInCm::Start("127.0.0.3", CmBehaviour::kAnswer, 60);
    std::unique_ptr<StandInCm> slow = StandInCm::Start("127.0.0.4", CmBehaviour::kAnswer, 400);
    std::unique_ptr<StandInCm> silent = StandInCm::Start("127.0.0.5", CmBehaviour::kSilent, 0);
    ASSERT_TRUE(fast && middle && slow && silent);
    StartWith(ServerFile({{L"甲", fast->Endpoint()},
                          {L"乙", middle->Endpoint()},
                          {L"丙", slow->Endpoint()},
                          {L"丁", silent->Endpoint()},
                          {L"戊", kNobody}},
                         true),
              true);
    RemoteListView rows(list);
    ASSERT_TRUE(WaitUntil([&] { return rows.CellText(4, 2) == L"超时"; }));
    ASSERT_TRUE(rows.CellText(1, 2).ends_with(kMark)) << Narrow(rows.CellText(1, 2));
    ASSERT_TRUE(rows.CellText(2, 2).ends_with(L" ms")) << Narrow(rows.CellText(2, 2));
    ASSERT_TRUE(rows.CellText(3, 2).ends_with(L" ms")) << Narrow(rows.CellText(3, 2));
    ASSERT_EQ(rows.CellText(5, 2), L"不可达");

    EXPECT_EQ(rows.ColumnFormat(2) & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);
    EXPECT_EQ(rows.HeaderFormat(2) & HDF_JUSTIFYMASK, HDF_RIGHT);
    EXPECT_EQ(rows.ColumnFormat(1) & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);

    // Each row's ink in the column, read off the screen; the focus is in the list and no row
    // is selected, so every row is black on white.
    const LONG left = static_cast<LONG>(ColumnWidth(list, 0));
    const LONG right = left + static_cast<LONG>(ColumnWidth(list, 1));
    std::vector<std::vector<int>> ink;
    for (int row = 1; row <= 5; ++row) {
        const std::optional<RECT> bounds = rows.RowRect(row);
        ASSERT_TRUE(bounds.has_value());
        ink.push_back(InkColumns(list, RECT{left, bounds->top, right, bounds->bottom}));
        ASSERT_FALSE(ink.back().empty()) << "row " << row << " shows nothing";
    }
    // The best row: the mark is the last run of ink, after a gap; the figure ends before it.
    std::vector<int> best = ink[0];
    const int markRight = best.back();
    while (best.size() > 1 && best[best.size() - 2] >= best.back() - 1) {
        best.pop_back();
    }
    const int markLeft = best.back();
    best.pop_back();
    ASSERT_FALSE(best.empty()) << "no figure left of the mark";
    const int figureEnd = ink[1].back();  // "<N> ms"
    const int tolerance = ::MulDiv(2, static_cast<int>(TestDpi()), 96);
    EXPECT_EQ(ink[2].back(), figureEnd) << "a longer figure ends elsewhere";
    EXPECT_NEAR(best.back(), figureEnd, ::MulDiv(1, static_cast<int>(TestDpi()), 96))
        << "the best figure ends elsewhere";
    EXPECT_GT(markLeft, figureEnd + 1) << "the mark is not right of the figures";
    EXPECT_LT(markRight, right) << "the mark is cut";
    EXPECT_NEAR(ink[3].back(), figureEnd, tolerance) << "超时 ends elsewhere";
    EXPECT_NEAR(ink[4].back(), figureEnd, tolerance) << "不可达 ends elsewhere";
    // Right-aligned: the figures end nearer the column's right edge than its left.
    EXPECT_GT(figureEnd - left, right - figureEnd);
    CloseWithEsc();
}

// Who looks where while the round runs.
enum class DuringTheRound { kNothing, kRowSelected, kListScrolled };

class BestRegionInView : public WindowJourney,
                         public testing::WithParamInterface<DuringTheRound> {};

TEST_P(BestRegionInView, ScrolledToWhenNothingIsSelectedAndTheUserDidNotScroll) {
    // The first region stays silent, so the round lasts its full limit; only the last one
    // answers, below the fold.
    std::unique_ptr<StandInCm> silent = StandInCm::Start("127.0.0.2", CmBehaviour::kSilent, 0);
    std::unique_ptr<StandInCm> answering = StandInCm::Start("127.0.0.3", CmBehaviour::kAnswer, 10);
    ASSERT_TRUE(silent && answering);
    std::vector<FileRegion> regions{{L"静默地区", silent->Endpoint()}};
    for (int i = 2; i < 18; ++i) {
        regions.push_back({L"地区" + std::to_wstring(i), kNobody});
    }
    regions.push_back({L"最快地区", answering->Endpoint()});
    StartWith(ServerFile(regions, true), true);
    RemoteListView rows(list);
    ASSERT_EQ(rows.RowCount(), 18);
    const int perPage = static_cast<int>(::SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_LT(perPage, 18) << "every row is in view";
    ASSERT_TRUE(WaitUntil([&] { return silent->Connections() == 1; }));
    EXPECT_EQ(TopRow(), 1);

    int expectedTop = 18 - perPage + 1;  // the last row at the bottom of the view
    int expectedSelection = 0;
    switch (GetParam()) {
        case DuringTheRound::kNothing:
            break;
        case DuringTheRound::kRowSelected:
            Click(list, *rows.RowCentre(1));
            ASSERT_TRUE(WaitUntil([&] { return rows.SelectedRow() == 1; }));
            expectedTop = 1;
            expectedSelection = 1;
            break;
        case DuringTheRound::kListScrolled:
            TurnWheel(list, *rows.RowCentre(2), 1);
            ASSERT_TRUE(WaitUntil([&] { return TopRow() > 1; })) << "the wheel did not scroll";
            expectedTop = TopRow();
            ASSERT_LT(expectedTop + perPage - 1, 18) << "the wheel brought the last row into view";
            break;
    }
    // All of that happened while the round ran.
    ASSERT_EQ(rows.CellText(1, 2), kMeasuring) << "the round ended first";

    ASSERT_TRUE(WaitUntil([&] { return rows.CellText(18, 2).ends_with(kMark); }))
        << Narrow(rows.CellText(18, 2));
    EXPECT_TRUE(WaitUntil([&] { return TopRow() == expectedTop; })) << "top row " << TopRow();
    EXPECT_EQ(rows.SelectedRow(), expectedSelection);
    if (GetParam() == DuringTheRound::kNothing) {
        const std::optional<RECT> best = rows.RowRect(18);
        ASSERT_TRUE(best.has_value());
        EXPECT_GE(best->top, 0);
        EXPECT_LE(best->bottom, ClientRect(list).bottom) << "the best row is cut off";
    }
    CloseWithEsc();
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         BestRegionInView,
                         testing::Values(DuringTheRound::kNothing,
                                         DuringTheRound::kRowSelected,
                                         DuringTheRound::kListScrolled),
                         [](const testing::TestParamInfo<DuringTheRound>& round) {
                             switch (round.param) {
                                 case DuringTheRound::kNothing:
                                     return "NothingSelected";
                                 case DuringTheRound::kRowSelected:
                                     return "RowSelected";
                                 case DuringTheRound::kListScrolled:
                                     return "ListScrolled";
                             }
                             return "";
                         });

}  // namespace
}  // namespace zandrel::e2e
