// The kit's tooltip on a kit window under the real mouse: a static text (which lets the mouse
// through to its parent) cut off by its width shows its whole text, one that fits shows
// nothing, and the tip is drawn in the font of the window it belongs to.
#include "ui/tool_tip.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "pump_until.h"
#include "ui/module.h"
#include "ui/window.h"

namespace zandrel::ui {
namespace {

constexpr wchar_t kLongText[] = L"一段很长很长很长很长很长很长很长很长的状态文字";
constexpr wchar_t kShortText[] = L"短";

// Moves the real mouse to the centre of `window`.
void MoveMouseInto(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    const POINT at{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ::SetCursorPos(at.x, at.y);
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    move.mi.dx = static_cast<LONG>((at.x * 65536LL + ::GetSystemMetrics(SM_CXSCREEN) - 1) /
                                   ::GetSystemMetrics(SM_CXSCREEN));
    move.mi.dy = static_cast<LONG>((at.y * 65536LL + ::GetSystemMetrics(SM_CYSCREEN) - 1) /
                                   ::GetSystemMetrics(SM_CYSCREEN));
    ::SendInput(1, &move, sizeof(move));
}

std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return text;
}

// The two fonts have one face and one height (the tooltip keeps a copy of the font it gets).
bool SameFace(HFONT first, HFONT second) {
    LOGFONTW one{};
    LOGFONTW other{};
    return ::GetObjectW(first, sizeof(one), &one) != 0 &&
           ::GetObjectW(second, sizeof(other), &other) != 0 && one.lfHeight == other.lfHeight &&
           lstrcmpW(one.lfFaceName, other.lfFaceName) == 0;
}

HWND StaticText(const Window& parent, const wchar_t* text, int top, int width) {
    HWND made = ::CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, 10,
                                  top, width, 20, parent.Handle(), nullptr, Instance(), nullptr);
    ::SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont(parent.Dpi())), FALSE);
    return made;
}

TEST(ToolTip, CutOffTextShowsWholeWhereTheWindowCutsIt) {
    ASSERT_TRUE(StartModule());
    // The program's face, which the tooltip would not take by itself.
    ASSERT_TRUE(Initialise({.defaultFontName = "微软雅黑", .defaultFontSize = 12.0F}));
    Window window;
    ASSERT_TRUE(window.Create({.owner = nullptr, .caption = "tip", .width = 320, .height = 120}));
    ::ShowWindow(window.Handle(), SW_SHOWNORMAL);
    HWND cut = StaticText(window, kLongText, 10, 80);
    HWND fits = StaticText(window, kShortText, 60, 200);
    ASSERT_TRUE(cut && fits);
    ToolTip tip;
    ASSERT_TRUE(tip.Create(window));
    ASSERT_TRUE(tip.AttachCutOffText(cut));
    ASSERT_TRUE(tip.AttachCutOffText(fits));
    EXPECT_FALSE(tip.AttachCutOffText(nullptr));

    MoveMouseInto(cut);
    EXPECT_TRUE(PumpUntil([&] {
        return ::IsWindowVisible(tip.Handle()) && TextOf(tip.Handle()) == kLongText;
    })) << "no tip with the whole text";
    EXPECT_TRUE(SameFace(reinterpret_cast<HFONT>(::SendMessageW(tip.Handle(), WM_GETFONT, 0, 0)),
                         DefaultFont(window.Dpi())));

    // Over the text that fits, the tip goes.
    MoveMouseInto(fits);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(tip.Handle()); }));

    // The tooltip window goes with its owner.
    HWND handle = tip.Handle();
    window.Destroy();
    EXPECT_FALSE(::IsWindow(handle));
    EXPECT_EQ(tip.Handle(), nullptr);
}

}  // namespace
}  // namespace zandrel::ui
