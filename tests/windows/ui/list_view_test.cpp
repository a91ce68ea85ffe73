// The kit's list view on a shown kit window, read off the screen: the row mark of a list whose
// rows are replaced, and rows added at once.
#include "ui/list_view.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pump_until.h"
#include "ui/module.h"
#include "ui/unique_ui_handle.h"
#include "ui/window.h"

namespace zandrel::ui {
namespace {

// The colour the list draws the mark in on a row that is not selected.
constexpr COLORREF kMarkColour = RGB(0x1E, 0x8C, 0x3A);

// The number of pixels of `colour` on screen in the mark's space of row `row` (from 1).
int PixelsInMarkSpace(HWND list, int row, COLORREF colour) {
    RECT slot{};
    RECT bounds{};
    if (!ListView_GetItemRect(list, row - 1, &slot, LVIR_ICON) ||
        !ListView_GetItemRect(list, row - 1, &bounds, LVIR_BOUNDS)) {
        return -1;
    }
    const WindowDc screen = WindowDc::Client(nullptr);
    int count = 0;
    for (LONG y = bounds.top; y < bounds.bottom; ++y) {
        for (LONG x = slot.left; x < slot.right; ++x) {
            POINT at{x, y};
            ::ClientToScreen(list, &at);
            count += ::GetPixel(screen.Get(), at.x, at.y) == colour ? 1 : 0;
        }
    }
    return count;
}

// A shown kit window with a list of one column.
class ListViewTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(StartModule());
        ASSERT_TRUE(Initialise({.defaultFontName = "微软雅黑", .defaultFontSize = 12.0F}));
        ASSERT_TRUE(
            window.Create({.owner = nullptr, .caption = "list", .width = 240, .height = 200}));
        ::ShowWindow(window.Handle(), SW_SHOWNORMAL);
        ASSERT_TRUE(list.Create(window, {.placement = {8, 8, 216, 180}}));
        ASSERT_EQ(list.AddColumn("地区", 200), 1);
    }

    Window window;
    ListView list;
};

// Rows replaced (as when the list follows an edited server list) take no mark from the rows
// before them: the list has none and draws none until one is set for it.
TEST_F(ListViewTest, RebuiltRowsHaveNoMark) {
    for (const char* name : {"甲", "乙", "丙"}) {
        ASSERT_NE(list.AddRow(name), 0);
    }
    list.SetMarkedRow(2);
    ASSERT_TRUE(PumpUntil([&] { return PixelsInMarkSpace(list.Handle(), 2, kMarkColour) > 0; }))
        << "the mark is not seen on the marked row";

    list.DeleteAllRows();
    for (const char* name : {"丁", "戊", "己"}) {
        ASSERT_NE(list.AddRow(name), 0);
    }
    EXPECT_EQ(list.MarkedRow(), 0);
    EXPECT_TRUE(PumpUntil([&] { return PixelsInMarkSpace(list.Handle(), 2, kMarkColour) == 0; }))
        << "the new second row shows the old mark";
}

// Rows added at once land after the rows already there, in their order, and once they are in the
// list lays itself out and draws again: a scroll bar for the rows past its height, and a mark set
// afterwards shows.
TEST_F(ListViewTest, RowsAddedAtOnceAreLaidOutAndDrawn) {
    ASSERT_EQ(list.AddRow("甲"), 1);
    std::vector<std::string> names;
    for (int row = 1; row <= 20; ++row) {
        names.push_back("行" + std::to_string(row));
    }
    list.AddRows(std::vector<std::string_view>(names.begin(), names.end()));

    ASSERT_EQ(list.RowCount(), 21);
    EXPECT_EQ(list.CellText(1), "甲");
    EXPECT_EQ(list.CellText(2), "行1");
    EXPECT_EQ(list.CellText(21), "行20");
    EXPECT_NE(::GetWindowLongW(list.Handle(), GWL_STYLE) & WS_VSCROLL, 0)
        << "no scroll bar for 21 rows in a list of about 10";
    list.SetMarkedRow(3);
    EXPECT_TRUE(PumpUntil([&] { return PixelsInMarkSpace(list.Handle(), 3, kMarkColour) > 0; }))
        << "the list draws nothing after the rows went in";
}

}  // namespace
}  // namespace zandrel::ui
