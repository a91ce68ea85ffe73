// The window's colours as a reader sees them, read off the screen: every text stands out from
// what lies around it by at least 4.5:1 (the WCAG ratio for text), and the selected row has its
// own colours whatever the system's are. Run in the shared prefix and in one whose colour
// scheme is dark (window black, text white) while the visual style stays on, where a text in a
// system colour on a background of the skin's (or of the visual style's) would vanish.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contrast.h"
#include "driver/driver.h"
#include "main_window_fixture.h"
#include "server_list_file.h"
#include "support/cm_stand_in.h"

namespace zandrel::e2e {
namespace {

constexpr double kTextContrast = 4.5;
// Fewer pixels than a character's strokes take, more than an edge or a stray pixel.
constexpr int kTextPixels = 12;
// The selected row's background: a blue with the focus (its texts white), a light blue tint
// without it (its texts black).
constexpr COLORREF kSelection = RGB(0x00, 0x63, 0xB1);
constexpr COLORREF kUnfocusedSelection = RGB(0xCC, 0xE8, 0xFF);

int Scaled(int length) {
    const char* value = std::getenv("ZANDREL_TEST_DPI");
    const int dpi = value != nullptr ? std::atoi(value) : 96;
    return ::MulDiv(length, dpi, 96);
}

// A text of the window: where it lies on screen, and its name in the failure messages.
struct TextArea {
    std::string name;
    HWND window = nullptr;  // not owned
    RECT rect{};            // in the client coordinates of `window`
};

// The text in `area` shows in at least kTextPixels pixels of kTextContrast against the colour
// most of the area has, once the window has drawn it.
void ExpectStandsOut(const TextArea& area) {
    COLORREF background = CLR_INVALID;
    int standing = 0;
    double best = 1.0;
    const bool shown = WaitUntil(
        [&] {
            const Picture picture = CaptureScreen(area.window, area.rect);
            if (picture.pixels.empty()) {
                return false;
            }
            background = MostCommonColour(picture);
            standing = PixelsStandingOut(picture, background, kTextContrast);
            best = 1.0;
            for (COLORREF pixel : picture.pixels) {
                best = std::max(best, ContrastRatio(pixel, background));
            }
            return standing >= kTextPixels;
        },
        5000);
    EXPECT_TRUE(shown) << area.name << ": " << standing << " pixels of at least " << kTextContrast
                       << ":1 on " << std::hex << background << std::dec << ", the most " << best
                       << ":1";
}

class ColourScheme : public MainWindowFixture {
  protected:
    // Starts the program as `exeName` and waits until row `row` shows its figure.
    void Begin(std::wstring_view exeName = L"zandrel.exe", int row = 3) {
        ASSERT_NO_FATAL_FAILURE(Start(std::nullopt, exeName));
        ASSERT_TRUE(BringToFront(window));
        header = FindChild(list, WC_HEADERW);
        ASSERT_NE(header, nullptr);
        regionWidth = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
        figuresWidth = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0));
        ASSERT_GT(regionWidth, 0);
        ASSERT_GT(figuresWidth, 0);
        RemoteListView rows(list);
        ASSERT_TRUE(WaitUntil([&] { return !rows.CellText(row, 2).empty(); }));
    }

    // The name and the figure of row `row` (from 1).
    [[nodiscard]] std::vector<TextArea> RowTexts(int row) const {
        RemoteListView rows(list);
        const RECT label = rows.RowRect(row, LVIR_LABEL).value_or(RECT{});
        const std::string name = "row " + std::to_string(row);
        return {{name + ": name", list, label},
                {name + ": figure", list,
                 RECT{regionWidth, label.top, regionWidth + figuresWidth, label.bottom}}};
    }

    // The middle of the part right of row `row`'s figure, where no text lies.
    [[nodiscard]] POINT RowEnd(int row) const {
        const RECT bounds = RemoteListView(list).RowRect(row).value_or(RECT{});
        return POINT{regionWidth + figuresWidth - 3, (bounds.top + bounds.bottom) / 2};
    }

    void Close() {
        PressKey(VK_ESCAPE);
        EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
    }

    HWND header = nullptr;  // not owned
    int regionWidth = 0;
    int figuresWidth = 0;
};

// With the built-in list, which the program cannot measure here: every figure shows at once.
TEST_F(ColourScheme, EveryTextStandsOutFromWhatIsAroundIt) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    ASSERT_TRUE(WaitUntil([&] { return !WindowText(status).empty(); }));
    const RECT headerRect = ClientRect(header);
    std::vector<TextArea> areas = {
        {"caption", window, RECT{Scaled(30), Scaled(4), Scaled(150), Scaled(27)}},
        {"header: 地区", header, RECT{0, 0, regionWidth, headerRect.bottom}},
        {"header: 延迟", header,
         RECT{regionWidth, 0, regionWidth + figuresWidth, headerRect.bottom}},
        {"launch button", button,
         RECT{Scaled(4), Scaled(4), ClientRect(button).right - Scaled(4),
              ClientRect(button).bottom - Scaled(4)}},
        {"parameters box", edit, ClientRect(edit)},
        {"status line", status, ClientRect(status)},
    };
    for (int row : {1, 2, 12}) {
        const std::vector<TextArea> texts = RowTexts(row);
        areas.insert(areas.end(), texts.begin(), texts.end());
    }
    for (const TextArea& area : areas) {
        ExpectStandsOut(area);
    }

    // The parameters box's tip and the region list's menu, which the system draws in its own
    // colours.
    MoveMouse(ClientToScreenPoint(edit, ClientCentre(edit)));
    HWND tip = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<HWND> tips = TopLevelWindows(program->ProcessId(), TOOLTIPS_CLASSW);
        tip = tips.empty() ? nullptr : tips.front();
        return tip != nullptr;
    })) << "no tip over the parameters box";
    ExpectStandsOut({"tip", tip, ClientRect(tip)});
    MoveMouse(ClientToScreenPoint(window, POINT{4, 4}));
    HWND menu = OpenMenuOnRow(program->ProcessId(), list, 2);
    ASSERT_NE(menu, nullptr);
    ExpectStandsOut({"menu", menu, ClientRect(menu)});
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return PopupMenus(program->ProcessId()).empty(); }));
    Close();
}

TEST_F(ColourScheme, SelectedRowHasItsOwnColoursWithTheFocusAndWithout) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    RemoteListView rows(list);
    Click(list, *rows.RowCentre(3));
    ASSERT_TRUE(WaitUntil([&] { return rows.SelectedRow() == 3; }));
    const POINT end = RowEnd(3);
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(list, end) == kSelection; }))
        << "with the focus the row is " << std::hex << ScreenPixel(list, end);
    for (const TextArea& area : RowTexts(3)) {
        ExpectStandsOut(area);
    }

    Click(edit, ClientCentre(edit));
    ASSERT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == edit; }));
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(list, end) == kUnfocusedSelection; }))
        << "without the focus the row is " << std::hex << ScreenPixel(list, end);
    for (const TextArea& area : RowTexts(3)) {
        ExpectStandsOut(area);
    }
    Close();
}

// The fastest region's " ★" on the selection stands out as the figure beside it does: a stand-in
// CM on loopback answers for the first of two regions, nothing listens for the second.
TEST_F(ColourScheme, TheFastestRegionsMarkStandsOutOnTheSelection) {
    const std::unique_ptr<test_support::StandInCm> cm =
        test_support::StandInCm::Start("127.0.0.2", test_support::CmBehaviour::kAnswer, 20);
    ASSERT_NE(cm, nullptr);
    ASSERT_TRUE(folder.WriteFile(
        kServerFile,
        ServerFile({{L"甲地区", cm->Endpoint()}, {L"乙地区", "127.0.0.9:27017"}}, false)));
    ASSERT_NO_FATAL_FAILURE(Begin(kMeasuringExe, 1));
    RemoteListView rows(list);
    ASSERT_TRUE(WaitUntil([&] { return rows.CellText(1, 2).ends_with(L" ★"); }))
        << Narrow(rows.CellText(1, 2));
    Click(list, *rows.RowCentre(1));
    ASSERT_TRUE(WaitUntil([&] { return rows.SelectedRow() == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(list, RowEnd(1)) == kSelection; }))
        << "with the focus the row is " << std::hex << ScreenPixel(list, RowEnd(1));
    // The mark's slot at the right end of the figure, a cell margin from the column's end.
    const RECT figure = RowTexts(1)[1].rect;
    ExpectStandsOut(
        {"★", list,
         RECT{figure.right - Scaled(20), figure.top, figure.right - Scaled(5), figure.bottom}});
    Close();
}

}  // namespace
}  // namespace zandrel::e2e
