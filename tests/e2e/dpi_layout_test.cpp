// The main window of the real zandrel.exe on a screen of the prefix's DPI (ZANDREL_TEST_DPI,
// the prefix's LogPixels): every rectangle is the 96-DPI layout scaled, the fonts grow with
// the DPI, no text is cut, and a change of DPI lays the window out anew.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "default_face.h"
#include "driver/driver.h"
#include "main_window_fixture.h"
#include "ui/unique_ui_handle.h"

namespace zandrel::e2e {
namespace {

// The window's layout at 96 DPI.
constexpr SIZE kWindow96{266, 318};
constexpr RECT kList96{8, 36, 224, 245};
constexpr RECT kButton96{8, 253, 80, 277};
constexpr RECT kEdit96{88, 253, 224, 277};
constexpr RECT kStatus96{8, 280, 258, 316};
constexpr int kFigureColumnWidth96 = 76;  // the "延迟" column; the region column fills the rest
constexpr int kRowHeight96 = 16;
constexpr int kHeaderHeight96 = 17;
constexpr int kCaptionLeft96 = 30;
constexpr int kCloseButtonWidth96 = 34;
constexpr int kTitleBarHeight96 = 31;

UINT TestDpi() {
    const char* value = std::getenv("ZANDREL_TEST_DPI");
    return value != nullptr ? static_cast<UINT>(std::atoi(value)) : 96;
}

int Scaled(int length, UINT dpi) {
    return ::MulDiv(length, static_cast<int>(dpi), 96);
}

RECT Scaled(const RECT& rect, UINT dpi) {
    return RECT{Scaled(rect.left, dpi), Scaled(rect.top, dpi), Scaled(rect.right, dpi),
                Scaled(rect.bottom, dpi)};
}

std::string Describe(const RECT& rect) {
    return "{" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " +
           std::to_string(rect.right) + ", " + std::to_string(rect.bottom) + "}";
}

// Within one pixel of rounding on every edge.
testing::AssertionResult Near(const RECT& actual, const RECT& expected) {
    if (std::abs(actual.left - expected.left) <= 1 && std::abs(actual.top - expected.top) <= 1 &&
        std::abs(actual.right - expected.right) <= 1 &&
        std::abs(actual.bottom - expected.bottom) <= 1) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << Describe(actual) << " is not within a pixel of " << Describe(expected);
}

// Texts measured with one font.
class TextMeasure {
  public:
    explicit TextMeasure(UINT dpi)
        : font(DefaultFaceAt(dpi)),
          screen(ui::WindowDc::Client(nullptr)),
          selected(screen.Get(), font.Get()) {
        ::GetTextMetricsW(screen.Get(), &metrics);
    }
    [[nodiscard]] SIZE Extent(std::wstring_view text) const {
        SIZE extent{};
        ::GetTextExtentPoint32W(screen.Get(), text.data(), static_cast<int>(text.size()), &extent);
        return extent;
    }
    [[nodiscard]] int Height() const { return metrics.tmHeight; }

  private:
    ui::UniqueFont font;
    ui::WindowDc screen;
    ui::SelectedObject selected;
    TEXTMETRICW metrics{};
};

class DpiLayoutTest : public MainWindowFixture {
  protected:
    void SetUp() override { Start(); }

    // The height of the list's column header, in the list's client coordinates.
    [[nodiscard]] int HeaderHeight() const {
        HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
        return header != nullptr ? RectInParent(header).bottom : 0;
    }

    // Every rectangle, the list's columns and rows and the fonts are those of `dpi`.
    void ExpectLayoutAt(UINT dpi) const {
        RECT outer{};
        ::GetWindowRect(window, &outer);
        EXPECT_EQ(outer.right - outer.left, Scaled(kWindow96.cx, dpi));
        EXPECT_EQ(outer.bottom - outer.top, Scaled(kWindow96.cy, dpi));
        EXPECT_TRUE(Near(RectInParent(list), Scaled(kList96, dpi))) << "region list";
        EXPECT_TRUE(Near(RectInParent(button), Scaled(kButton96, dpi))) << "launch button";
        EXPECT_TRUE(Near(RectInParent(edit), Scaled(kEdit96, dpi))) << "parameters box";
        EXPECT_TRUE(Near(RectInParent(status), Scaled(kStatus96, dpi))) << "status line";
        // The two columns fill the list's client area exactly: no horizontal scroll bar.
        EXPECT_NEAR(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0),
                    Scaled(kFigureColumnWidth96, dpi), 1);
        EXPECT_EQ(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0) +
                      ::SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0),
                  ClientRect(list).right);
        EXPECT_FALSE(::GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);
        // Rows of 16 pixels scaled, a line of the font at least; the rows area below the
        // header is a whole number of them, so no row is cut at the bottom.
        const TextMeasure text(dpi);
        const std::optional<RECT> row = RemoteListView(list).RowRect(1);
        ASSERT_TRUE(row.has_value());
        const int rowHeight = row->bottom - row->top;
        EXPECT_EQ(rowHeight, Scaled(kRowHeight96, dpi)) << "row height at " << dpi << " DPI";
        EXPECT_GE(rowHeight, text.Height()) << "the font is larger than at " << dpi << " DPI";
        const int headerHeight = HeaderHeight();
        EXPECT_NEAR(headerHeight, Scaled(kHeaderHeight96, dpi), 1) << dpi << " DPI";
        const int rowsArea = ClientRect(list).bottom - headerHeight;
        EXPECT_EQ(rowsArea % rowHeight, 0)
            << "rows area " << rowsArea << " for rows of " << rowHeight << " at " << dpi << " DPI";
        EXPECT_EQ(row->top, headerHeight) << "the first row starts below the header";
    }
};

TEST_F(DpiLayoutTest, PrefixHasTheDpiOfTheTest) {
    const ui::WindowDc screen = ui::WindowDc::Client(nullptr);
    EXPECT_EQ(static_cast<UINT>(::GetDeviceCaps(screen.Get(), LOGPIXELSY)), TestDpi());
}

TEST_F(DpiLayoutTest, WindowAndControlsAreTheLayoutScaled) {
    ExpectLayoutAt(TestDpi());
    // Still centred in the work area at its new size.
    RECT outer{};
    RECT work{};
    ::GetWindowRect(window, &outer);
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_LE(std::abs((outer.left - work.left) - (work.right - outer.right)), 1);
    EXPECT_LE(std::abs((outer.top - work.top) - (work.bottom - outer.bottom)), 1);
}

TEST_F(DpiLayoutTest, NoTextIsCut) {
    const UINT dpi = TestDpi();
    const TextMeasure text(dpi);

    // The caption, between the icon and the close button.
    const SIZE caption = text.Extent(L"ZandrelV1.1");
    const int captionSpace =
        ClientRect(window).right - Scaled(kCloseButtonWidth96, dpi) - Scaled(kCaptionLeft96, dpi);
    EXPECT_LT(caption.cx, captionSpace);
    EXPECT_LE(caption.cy, Scaled(kTitleBarHeight96, dpi));

    // The button's text inside its edges (two pixels each side at 96 DPI).
    const RECT buttonClient = ClientRect(button);
    const SIZE buttonText = text.Extent(WindowText(button));
    EXPECT_LE(buttonText.cx, buttonClient.right - 2 * Scaled(2, dpi)) << "launch button";
    EXPECT_LE(buttonText.cy, buttonClient.bottom - 2 * Scaled(2, dpi)) << "launch button";

    // The parameters between the box's margins, a whole line high.
    const RECT editClient = ClientRect(edit);
    const auto margins = static_cast<DWORD>(::SendMessageW(edit, EM_GETMARGINS, 0, 0));
    const SIZE parameters = text.Extent(WindowText(edit));
    EXPECT_LE(parameters.cx + LOWORD(margins) + HIWORD(margins), editClient.right)
        << "parameters box";
    EXPECT_GE(editClient.bottom, text.Height()) << "parameters box";

    // The status line's longest text of the built-in list in two lines, broken before its
    // " · " as the line breaks it (the stamp and its dot begin the second): each part as wide
    // as the line at most, and two lines of the font high.
    const RECT statusClient = ClientRect(status);
    for (const wchar_t* part : {L"Steam 上次连接：瑞典斯德哥尔摩（未登录）", L"· 12-20 21:08"}) {
        EXPECT_LE(text.Extent(part).cx, statusClient.right) << "status line: " << Narrow(part);
    }
    EXPECT_GE(statusClient.bottom, 2 * text.Height()) << "status line";

    // The column title in its header, each region name in its column.
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    const int columnWidth = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
    RemoteListView rows(list);
    EXPECT_LE(text.Extent(rows.ColumnTitle(1)).cx, columnWidth - 2 * Scaled(6, dpi));
    EXPECT_GE(ClientRect(header).bottom, text.Height()) << "column header";
    ASSERT_EQ(rows.Rows(), kRegionNames);
    for (const std::wstring& region : kRegionNames) {
        EXPECT_LE(text.Extent(region).cx, columnWidth - 2 * Scaled(2, dpi)) << Narrow(region);
    }
}

// Home, End, Page Down, Page Up and the arrow keys scroll the list by whole rows: after each,
// the top row starts right below the header and the rows fill the list to its bottom edge.
TEST_F(DpiLayoutTest, ScrollingEndsOnWholeRows) {
    ASSERT_TRUE(BringToFront(window));
    ASSERT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == list; }));
    RemoteListView rows(list);
    const int bottom = ClientRect(list).bottom;
    const int header = HeaderHeight();
    struct Step {
        WORD key;
        int selected;
    };
    for (const Step step : {Step{VK_END, 18}, Step{VK_HOME, 1}, Step{VK_NEXT, 0}, Step{VK_NEXT, 0},
                            Step{VK_PRIOR, 0}, Step{VK_END, 18}, Step{VK_UP, 17}}) {
        const int before = rows.SelectedRow();
        PressKey(step.key);
        ASSERT_TRUE(WaitUntil([&] {
            return step.selected != 0 ? rows.SelectedRow() == step.selected
                                      : rows.SelectedRow() != before;
        })) << "key "
            << step.key;
        const int top = static_cast<int>(::SendMessageW(list, LVM_GETTOPINDEX, 0, 0)) + 1;
        const std::optional<RECT> first = rows.RowRect(top);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->top, header) << "key " << step.key;
        const std::optional<RECT> last =
            rows.RowRect(top + (bottom - header) / (first->bottom - first->top) - 1);
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(last->bottom, bottom) << "key " << step.key;
    }
}

TEST_F(DpiLayoutTest, CloseButtonSitsAtItsScaledPlace) {
    const UINT dpi = TestDpi();
    ASSERT_TRUE(BringToFront(window));
    Click(window, POINT{ClientRect(window).right - Scaled(17, dpi), Scaled(14, dpi)});
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

// Moving to a monitor of another DPI: Windows asks for the size at the new DPI, then hands
// over the suggested rectangle. The test sends both messages as Windows would.
TEST_F(DpiLayoutTest, ChangeOfDpiLaysTheWindowOutAtTheSuggestedRectangle) {
    const UINT from = TestDpi();
    const UINT to = from == 144 ? 96 : 144;

    SIZE size{1, 1};
    ASSERT_TRUE(SendWithBlock(window, 0x02E4 /* WM_GETDPISCALEDSIZE */, MAKEWPARAM(to, to), &size,
                              sizeof(size)));
    EXPECT_EQ(size.cx, Scaled(kWindow96.cx, to));
    EXPECT_EQ(size.cy, Scaled(kWindow96.cy, to));

    RECT outer{};
    ::GetWindowRect(window, &outer);
    RECT suggested{outer.left + 10, outer.top + 20, outer.left + 10 + Scaled(kWindow96.cx, to),
                   outer.top + 20 + Scaled(kWindow96.cy, to)};
    const RECT expected = suggested;
    ASSERT_TRUE(
        SendWithBlock(window, WM_DPICHANGED, MAKEWPARAM(to, to), &suggested, sizeof(suggested)));
    ::GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, expected.left);
    EXPECT_EQ(outer.top, expected.top);
    ExpectLayoutAt(to);

    // And back again.
    RECT back{outer.left, outer.top, outer.left + Scaled(kWindow96.cx, from),
              outer.top + Scaled(kWindow96.cy, from)};
    ASSERT_TRUE(SendWithBlock(window, WM_DPICHANGED, MAKEWPARAM(from, from), &back, sizeof(back)));
    ExpectLayoutAt(from);
}

}  // namespace
}  // namespace zandrel::e2e
