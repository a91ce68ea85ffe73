// The kit's window in a high-contrast scheme, read off the screen: the system's colours only,
// followed while the window runs. Wine refuses to switch the high-contrast flag itself
// (SPI_SETHIGHCONTRAST), so the flag comes from a stand-in and reaches the window as the
// system tells it of a switch (WM_SETTINGCHANGE); the colours are the real system's, changed
// with SetSysColors, which tells every top-level window (WM_SYSCOLORCHANGE) as Windows does.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "pump_until.h"
#include "ui/colour_scheme.h"
#include "ui/edit_box.h"
#include "ui/list_view.h"
#include "ui/module.h"
#include "ui/skin.h"
#include "ui/unique_ui_handle.h"
#include "ui/window.h"

namespace zandrel::ui {
namespace {

bool standInFlag = false;
bool StandInFlag() {
    return standInFlag;
}

constexpr std::array<int, 7> kSchemeIndices = {
    COLOR_WINDOW,  COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT,
    COLOR_BTNFACE, COLOR_BTNTEXT,    COLOR_GRAYTEXT};

// A set of the system's colours, in the order of kSchemeIndices.
using SchemeColours = std::array<COLORREF, kSchemeIndices.size()>;

void SetSystemColours(const SchemeColours& colours) {
    ::SetSysColors(static_cast<int>(kSchemeIndices.size()), kSchemeIndices.data(), colours.data());
}

// The system's colours and the flag's source as they were, back at the end.
class SchemeRestorer {
  public:
    SchemeRestorer() {
        for (size_t i = 0; i < kSchemeIndices.size(); ++i) {
            saved[i] = ::GetSysColor(kSchemeIndices[i]);
        }
    }
    SchemeRestorer(const SchemeRestorer&) = delete;
    SchemeRestorer& operator=(const SchemeRestorer&) = delete;
    ~SchemeRestorer() {
        SetSystemColours(saved);
        SetHighContrastSource(nullptr);
    }

  private:
    SchemeColours saved{};
};

// The screen's colour at `clientPoint` of `window`.
COLORREF PixelOf(HWND window, POINT clientPoint) {
    ::ClientToScreen(window, &clientPoint);
    const WindowDc screen = WindowDc::Client(nullptr);
    return ::GetPixel(screen.Get(), clientPoint.x, clientPoint.y);
}

// Points of the window where no text lies, each with the colour it should show.
struct Probe {
    const char* name;
    HWND window;  // not owned
    POINT point;
    COLORREF expected;
};

// The window's colours as the scheme gives them: the skin's normally, the system's in a
// high-contrast scheme; switched on, its colours changed, and switched off while it runs.
TEST(ColourScheme, HighContrastTakesTheSystemsColoursAndFollowsTheirChanges) {
    const SchemeRestorer restorer;
    standInFlag = false;
    SetHighContrastSource(StandInFlag);
    ASSERT_TRUE(StartModule());
    ASSERT_TRUE(Initialise({.defaultFontName = "微软雅黑", .defaultFontSize = 12.0F}));
    Window window;
    ASSERT_TRUE(
        window.Create({.owner = nullptr, .caption = "scheme", .width = 260, .height = 240}));
    Skin skin;
    ASSERT_TRUE(skin.Attach(window, {.background = MakeArgb(0xECECEC)}));
    ListView list;
    ASSERT_TRUE(list.Create(window, {.placement = {8, 36, 200, 140}}));
    ASSERT_EQ(list.AddColumn("地区", 180), 1);
    for (const char* name : {"甲", "乙", "丙"}) {
        ASSERT_NE(list.AddRow(name), 0);
    }
    EditBox edit;
    ASSERT_TRUE(edit.Create(window, {.placement = {8, 190, 120, 24}, .text = "x"}));
    ::ShowWindow(window.Handle(), SW_SHOWNORMAL);
    ::SetForegroundWindow(window.Handle());
    list.SelectRow(2);
    ::SetFocus(list.Handle());

    HWND listHandle = list.Handle();
    HWND header = ListView_GetHeader(listHandle);
    ASSERT_NE(header, nullptr);
    RECT second{};
    RECT third{};
    ASSERT_TRUE(ListView_GetItemRect(listHandle, 1, &second, LVIR_BOUNDS));
    ASSERT_TRUE(ListView_GetItemRect(listHandle, 2, &third, LVIR_BOUNDS));
    RECT headerClient{};
    ::GetClientRect(header, &headerClient);
    RECT editClient{};
    ::GetClientRect(edit.Handle(), &editClient);
    const auto rowEnd = static_cast<LONG>(::SendMessageW(listHandle, LVM_GETCOLUMNWIDTH, 0, 0)) - 4;
    const auto probes = [&](COLORREF background, COLORREF rows, COLORREF titles, COLORREF selection,
                            COLORREF box) {
        return std::vector<Probe>{
            {"window", window.Handle(), POINT{240, 225}, background},
            {"list", listHandle, POINT{rowEnd, (third.top + third.bottom) / 2}, rows},
            {"header", header, POINT{rowEnd, headerClient.bottom / 2}, titles},
            {"focused selection", listHandle, POINT{rowEnd, (second.top + second.bottom) / 2},
             selection},
            {"parameters box", edit.Handle(), POINT{editClient.right - 3, editClient.bottom / 2},
             box},
        };
    };
    const auto shows = [](const std::vector<Probe>& expected, const char* step) {
        for (const Probe& probe : expected) {
            EXPECT_TRUE(PumpUntil([&] {
                return PixelOf(probe.window, probe.point) == probe.expected;
            })) << step
                << ", " << probe.name << ": " << std::hex << PixelOf(probe.window, probe.point)
                << " instead of " << probe.expected;
        }
    };
    constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
    const std::vector<Probe> skinColours =
        probes(RGB(0xEC, 0xEC, 0xEC), kWhite, kWhite, RGB(0x00, 0x63, 0xB1), kWhite);
    ASSERT_EQ(::GetFocus(), listHandle);
    shows(skinColours, "the skin's colours");

    // Two schemes of the system: a dark one and one whose every colour differs from the skin's.
    // In the order of kSchemeIndices: window, its text, highlight, its text, button face, its
    // text, grey text.
    const std::vector<SchemeColours> schemes = {
        {RGB(0x00, 0x00, 0x00), RGB(0xFF, 0xFF, 0xFF), RGB(0x1A, 0xEB, 0xFF), RGB(0, 0, 0),
         RGB(0x20, 0x20, 0x20), RGB(0xFF, 0xFF, 0xFF), RGB(0x3F, 0xF2, 0x3F)},
        {RGB(0x30, 0x10, 0x40), RGB(0xFF, 0xFF, 0x00), RGB(0x80, 0x00, 0x20), RGB(0xFF, 0xFF, 0xFF),
         RGB(0x10, 0x40, 0x30), RGB(0xFF, 0xFF, 0xFF), RGB(0xC0, 0xC0, 0xC0)},
    };
    SetSystemColours(schemes[0]);
    standInFlag = true;
    ::SendMessageW(window.Handle(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    for (const SchemeColours& scheme : schemes) {
        SetSystemColours(scheme);  // tells the window of the change itself
        const COLORREF windowColour = scheme[0];
        shows(probes(windowColour, windowColour, scheme[4], scheme[2], windowColour),
              "high contrast");
        EXPECT_EQ(ListView_GetTextColor(listHandle), scheme[1]);
    }

    standInFlag = false;
    ::SendMessageW(window.Handle(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    shows(skinColours, "high contrast off");
    EXPECT_EQ(ListView_GetTextColor(listHandle), RGB(0, 0, 0));
}

}  // namespace
}  // namespace zandrel::ui
