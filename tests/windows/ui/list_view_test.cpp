// The kit's list view on a shown kit window, read off the screen: the row mark of a list whose
// rows are replaced.
#include "ui/list_view.h"

#include <commctrl.h>

#include <gtest/gtest.h>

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

// Rows replaced (as when the list follows an edited server list) take no mark from the rows
// before them: the list has none and draws none until one is set for it.
TEST(ListView, RebuiltRowsHaveNoMark) {
    ASSERT_TRUE(StartModule());
    ASSERT_TRUE(Initialise({.defaultFontName = "微软雅黑", .defaultFontSize = 12.0F}));
    Window window;
    ASSERT_TRUE(window.Create({.owner = nullptr, .caption = "list", .width = 240, .height = 200}));
    ::ShowWindow(window.Handle(), SW_SHOWNORMAL);
    ListView list;
    ASSERT_TRUE(list.Create(window, {.placement = {8, 8, 216, 180}}));
    ASSERT_EQ(list.AddColumn("地区", 200), 1);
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

}  // namespace
}  // namespace zandrel::ui
