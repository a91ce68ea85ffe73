/*
 * Gives a window its look and mouse, key and focus behaviour by answering its messages. Attach
 * makes the skin the window's message handler; from then on OnWindowMessage drives the rest. Mouse
 * messages set closeHot and closePressed, which PaintCloseButton reads when the button is next
 * painted. Paint composes the whole client area in a bitmap and copies it out once. Closing by
 * button or Esc goes through a posted WM_CLOSE. The window pointer is null before Attach and again
 * after Destroy or WM_NCDESTROY, and Show, PopUp and CloseButtonRect do nothing much without it.
 */
#include "ui/skin.h"

#include <windowsx.h>

#include <string>

#include "ui/colour_scheme.h"
#include "ui/event_pump.h"
#include "ui/module.h"
#include "ui/popup_menu.h"

namespace zandrel::ui {
namespace {

// Title-bar lengths at 96 DPI.
constexpr int kCloseButtonWidth = 34;
constexpr int kCloseButtonHeight = 28;
constexpr int kCrossHalf = 5;
constexpr int kCrossThickness = 2;
constexpr int kIconLeft = 8;
constexpr int kIconSize = 16;
constexpr int kCaptionLeft = 30;
constexpr COLORREF kCaptionColour = RGB(0x33, 0x33, 0x33);
constexpr COLORREF kCloseHotColour = RGB(0xE8, 0x11, 0x23);
constexpr COLORREF kClosePressedColour = RGB(0xF1, 0x70, 0x7A);
constexpr COLORREF kCrossColour = RGB(0x55, 0x55, 0x55);
constexpr COLORREF kHotCrossColour = RGB(0xFF, 0xFF, 0xFF);
constexpr DWORD kFadeMilliseconds = 150;
// The window's edge: one device pixel at every DPI, a mid grey that stands out on a white
// desktop as on a dark one (and from the light grey background inside).
constexpr COLORREF kFrameColour = RGB(0x80, 0x80, 0x80);

// IsChild accepts a descendant at any depth but not the parent itself, and is false for a handle
// whose window is gone.
bool IsChildOf(HWND parent, HWND window) {
    return window != nullptr && ::IsChild(parent, window);
}

// The first control that Tab stops at, in creation order (as a dialog starts), or null.
HWND FirstTabStop(HWND parent) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        // The style bit is the child's own, so a control counts as visible even while its parent
        // is still hidden; IsWindowVisible would say no then.
        const LONG style = ::GetWindowLongW(child, GWL_STYLE);
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) {
            return child;
        }
    }
    return nullptr;
}

}  // namespace

Skin::~Skin() {
    Destroy();
}

bool Skin::Attach(Window& target, const AttachArgs& args) {
    HWND handle = target.Handle();
    if (window != nullptr || handle == nullptr) {
        return false;
    }
    window = &target;
    settings = args;

    LONG_PTR style = ::GetWindowLongPtrW(handle, GWL_STYLE);
    // Boxes are only taken away here: naming the part keeps a box that the window already has but
    // does not add one.
    if (!(args.titleBarParts & kTitleMaximiseButton)) {
        style &= ~static_cast<LONG_PTR>(WS_MAXIMIZEBOX);
    }
    if (!(args.titleBarParts & kTitleMinimiseButton)) {
        style &= ~static_cast<LONG_PTR>(WS_MINIMIZEBOX);
    }
    ::SetWindowLongPtrW(handle, GWL_STYLE, style);
    if (args.opacity < 255) {
        // The layered style has to be on the window before SetLayeredWindowAttributes can set its
        // opacity.
        const LONG_PTR extended = ::GetWindowLongPtrW(handle, GWL_EXSTYLE);
        ::SetWindowLongPtrW(handle, GWL_EXSTYLE, extended | WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(handle, 0, args.opacity, LWA_ALPHA);
    }
    ::SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    target.SetMessageHandler(this);
    ::InvalidateRect(handle, nullptr, FALSE);
    return true;
}

void Skin::Destroy() {
    if (window == nullptr) {
        return;
    }
    // The pointer is cleared and the handler removed before the window goes, so the skin sees none
    // of the messages of its destruction and a second Destroy returns at once.
    Window* skinned = std::exchange(window, nullptr);
    skinned->SetMessageHandler(nullptr);
    skinned->Destroy();
}

void Skin::Show(int effect) {
    if (window == nullptr || window->Handle() == nullptr) {
        return;
    }
    HWND handle = window->Handle();
    // A window with an opacity of its own is shown at once, whatever the effect. AnimateWindow can
    // fail, for example when the window is visible already; ShowWindow then takes over.
    if (effect == 1 && settings.opacity == 255) {
        // A short fade-in; the controls answer WM_PRINT and the skin WM_PRINTCLIENT.
        if (!::AnimateWindow(handle, kFadeMilliseconds, AW_BLEND | AW_ACTIVATE)) {
            ::ShowWindow(handle, SW_SHOWNORMAL);
        }
        // The fade drew the controls through WM_PRINT only: all of it is painted again, by the
        // message loop, like any window that has just shown.
        ::RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    } else {
        ::ShowWindow(handle, SW_SHOWNORMAL);
    }
    ::SetForegroundWindow(handle);
}

void Skin::PopUp(PopupMenu& menu, int x, int y) {
    if (window == nullptr || window->Handle() == nullptr || menu.Handle() == nullptr) {
        return;
    }
    HWND handle = window->Handle();
    POINT at{x, y};
    // (0, 0) stands for the cursor, so a menu cannot be asked for at that very point.
    if (x == 0 && y == 0) {
        ::GetCursorPos(&at);
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor);
    const SIZE size = menu.MeasureSize(window->Dpi());
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen command instead of sending it to the
    // window. It returns 0 when nothing was chosen, which is why item ids start at 1.
    UINT flags = TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY;
    // With a work area ending at 1920, a menu 200 wide asked for at x = 1800 would reach 2000, so
    // it is right-aligned and covers 1600 to 1800. At x = 1720 it just fits and stays
    // left-aligned.
    flags |= at.x + size.cx > monitor.rcWork.right ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    flags |= at.y + size.cy > monitor.rcWork.bottom ? TPM_BOTTOMALIGN : TPM_TOPALIGN;

    // A menu of a window that is not in the foreground does not close when the user clicks
    // elsewhere; the WM_NULL afterwards lets a second popup open at once.
    ::SetForegroundWindow(handle);
    UINT chosen = 0;
    {
        const NestedDispatch nested;  // the menu's own loop dispatches the window's messages
        chosen = static_cast<UINT>(
            ::TrackPopupMenu(menu.Handle(), flags, at.x, at.y, 0, handle, nullptr));
    }
    ::PostMessageW(handle, WM_NULL, 0, 0);
    // The routine runs only once the menu has closed and the nested scope has ended, and PopUp
    // reads nothing of the skin after it.
    if (chosen != 0) {
        menu.Choose(chosen);
    }
}

RECT Skin::CloseButtonRect() const {
    if (window == nullptr || window->Handle() == nullptr ||
        !(settings.titleBarParts & kTitleCloseButton)) {
        // No point lies in an empty rectangle, so without the button every hit test on it fails
        // and it never turns hot or pressed.
        return RECT{};
    }
    RECT client{};
    ::GetClientRect(window->Handle(), &client);
    // In a client area 400 wide at 96 DPI this is x 366 to 400 and y 0 to 28; PtInRect leaves out
    // the right and bottom edges.
    return RECT{client.right - window->Scale(kCloseButtonWidth), 0, client.right,
                window->Scale(kCloseButtonHeight)};
}

bool Skin::InCloseButton(LPARAM clientPoint) const {
    const RECT button = CloseButtonRect();
    // The coordinates are signed: while the mouse is captured the pointer may be left of or above
    // the window, and LOWORD would turn -5 into 65531.
    const POINT point{GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)};
    return ::PtInRect(&button, point) != FALSE;
}

void Skin::SetCloseHot(bool hot) {
    // WM_MOUSEMOVE calls this for each move, so the button is repainted only when the state
    // changes.
    if (hot == closeHot) {
        return;
    }
    closeHot = hot;
    const RECT button = CloseButtonRect();
    ::InvalidateRect(window->Handle(), &button, FALSE);
}

COLORREF Skin::Background() const {
    return SchemeColour(RgbOf(settings.background), COLOR_WINDOW);
}

// The skin keeps ownership of the brush. A caller must not delete it, nor hold on to it, as a
// later call may replace it.
HBRUSH Skin::BackgroundBrush() {
    // Made again when the scheme's background is another colour than the brush's.
    const COLORREF colour = Background();
    if (!backgroundBrush || colour != backgroundBrushColour) {
        backgroundBrush.Reset(::CreateSolidBrush(colour));
        backgroundBrushColour = colour;
    }
    return backgroundBrush.Get();
}

void Skin::Paint(HDC target) {
    RECT client{};
    ::GetClientRect(window->Handle(), &client);
    // Drawn off screen first, so the panel and the title bar never flicker.
    UniqueMemoryDc dc(::CreateCompatibleDC(target));
    // Made from the target, not from the new memory DC, whose initial bitmap is monochrome and
    // would give a monochrome canvas.
    UniqueBitmap canvas(::CreateCompatibleBitmap(target, client.right, client.bottom));
    if (!dc || !canvas) {
        return;
    }
    SelectedObject selectedCanvas(dc.Get(), canvas.Get());
    ::FillRect(dc.Get(), &client, BackgroundBrush());
    // The order matters, as each step draws over the one before: the title bar covers the
    // elements, and the frame comes last so that nothing hides the edge.
    window->PaintElements(dc.Get());
    PaintTitleBar(dc.Get(), client);
    PaintFrame(dc.Get(), client);
    ::BitBlt(target, 0, 0, client.right, client.bottom, dc.Get(), 0, 0, SRCCOPY);
}

void Skin::PaintTitleBar(HDC dc, const RECT& client) const {
    HWND handle = window->Handle();
    const int titleBarHeight = window->Scale(kTitleBarHeight);
    const int iconLeft = window->Scale(kIconLeft);
    if (settings.titleBarParts & kTitleIcon) {
        // Centred in the title bar: at 96 DPI the icon's top is (31 - 16) / 2 = 7.
        const int iconSize = window->Scale(kIconSize);
        HICON icon = SmallIcon(iconSize);
        if (icon != nullptr) {
            ::DrawIconEx(dc, iconLeft, (titleBarHeight - iconSize) / 2, icon, iconSize, iconSize, 0,
                         nullptr, DI_NORMAL);
        }
    }
    if (settings.titleBarParts & kTitleCaption) {
        const int length = ::GetWindowTextLengthW(handle);
        // One unit more than the length, for the terminating null that GetWindowTextW writes; the
        // resize below drops it again.
        std::wstring caption(static_cast<size_t>(length) + 1, L'\0');
        ::GetWindowTextW(handle, caption.data(), length + 1);
        caption.resize(static_cast<size_t>(length));
        // This goes by the part, not by the icon found, so the caption starts at 30 (at 96 DPI)
        // even when SmallIcon gives none. The right end leaves the button's width free with or
        // without the button.
        const int left =
            (settings.titleBarParts & kTitleIcon) ? window->Scale(kCaptionLeft) : iconLeft;
        RECT text{left, 0, client.right - window->Scale(kCloseButtonWidth), titleBarHeight};
        SelectedObject font(dc, DefaultFont(window->Dpi()));
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, SchemeColour(kCaptionColour, COLOR_WINDOWTEXT));
        ::DrawTextW(dc, caption.c_str(), length, &text,
                    DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (settings.titleBarParts & kTitleCloseButton) {
        PaintCloseButton(dc);
    }
}

void Skin::PaintFrame(HDC dc, const RECT& client) {
    // Over the outermost pixels of the client area, which no control covers: the layout
    // inside stays where it is.
    const UniqueBrush frame(::CreateSolidBrush(SchemeColour(kFrameColour, COLOR_WINDOWTEXT)));
    ::FrameRect(dc, &client, frame.Get());
}

void Skin::PaintCloseButton(HDC dc) const {
    const RECT button = CloseButtonRect();
    COLORREF cross = SchemeColour(kCrossColour, COLOR_WINDOWTEXT);
    // Pressed wins over hot, and the button stays filled while a press is dragged off it, since
    // closePressed lasts until the release or the loss of the capture.
    if (closeHot || closePressed) {
        UniqueBrush fill(::CreateSolidBrush(
            SchemeColour(closePressed ? kClosePressedColour : kCloseHotColour, COLOR_HIGHLIGHT)));
        ::FillRect(dc, &button, fill.Get());
        cross = SchemeColour(kHotCrossColour, COLOR_HIGHLIGHTTEXT);
    }
    // A cross of 10 by 10 pixels (at 96 DPI) in the middle of the button, two pixels thick.
    const int centreX = (button.left + button.right) / 2;
    const int centreY = (button.top + button.bottom) / 2;
    const int half = window->Scale(kCrossHalf);
    const int thickness = window->Scale(kCrossThickness);
    UniquePen pen(::CreatePen(PS_SOLID, 1, cross));
    SelectedObject selectedPen(dc, pen.Get());
    // LineTo leaves out its end point, hence the -1 in the second stroke. With the centre at (383,
    // 14), half 5 and offset 0, both strokes cover x 378 to 387 and y 9 to 18; each further offset
    // repeats them one pixel to the right.
    for (int offset = 0; offset < thickness; ++offset) {
        ::MoveToEx(dc, centreX - half + offset, centreY - half, nullptr);
        ::LineTo(dc, centreX + half + offset, centreY + half);
        ::MoveToEx(dc, centreX + half - 1 + offset, centreY - half, nullptr);
        ::LineTo(dc, centreX - half - 1 + offset, centreY + half);
    }
}

std::optional<LRESULT> Skin::OnWindowMessage(HWND handle,
                                             UINT message,
                                             WPARAM wParam,
                                             LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            // Claims the erasing as done: Paint fills the whole client area itself, and a separate
            // erase would flash.
            return 1;
        case WM_PAINT: {
            PaintScope paint(handle);
            Paint(paint.Get());
            return 0;
        }
        case WM_PRINTCLIENT:
            Paint(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            // The text's background colour matches the returned brush, so no box shows behind the
            // text. TextLine::Paint sends this message too and fills itself with the brush.
            // Outside high contrast the control's text colour is left alone.
            HDC dc = reinterpret_cast<HDC>(wParam);
            ::SetBkColor(dc, Background());
            if (HighContrast()) {
                ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
            }
            return reinterpret_cast<LRESULT>(BackgroundBrush());
        }
        // Answering 0 when wParam is set leaves the proposed window rectangle unchanged as the
        // client area.
        case WM_NCCALCSIZE:
            // No frame: the whole window is client area.
            return wParam ? 0 : std::optional<LRESULT>{};
        case WM_NCHITTEST: {
            // Only points where no control lies reach the window itself.
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::ScreenToClient(handle, &point);
            // HTCAPTION lets the system drag the window, but turns clicks there into non-client
            // messages. The button must therefore stay HTCLIENT, or WM_LBUTTONDOWN would not
            // arrive for it.
            const RECT button = CloseButtonRect();
            if (!settings.dragByBackground || ::PtInRect(&button, point)) {
                return HTCLIENT;
            }
            return HTCAPTION;
        }
        case WM_NCLBUTTONDBLCLK:
            // A double click on the background must not maximise the window.
            return wParam == HTCAPTION ? 0 : std::optional<LRESULT>{};
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONUP:
        case WM_CONTEXTMENU:
            // The background opens no menu (the system menu stays on Alt+Space).
            return 0;
        case WM_MOUSEMOVE: {
            const bool hot = InCloseButton(lParam);
            if (hot) {
                // A leave request is used up by one WM_MOUSELEAVE, so it is made again on moves
                // over the button. It also covers a move onto the draggable background, which
                // counts as leaving the client area and sends no WM_MOUSEMOVE.
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, handle, 0};
                ::TrackMouseEvent(&track);
            }
            SetCloseHot(hot);
            return 0;
        }
        case WM_MOUSELEAVE:
            SetCloseHot(false);
            return 0;
        case WM_LBUTTONDOWN:
            if (InCloseButton(lParam)) {
                // The capture brings the release here even when the pointer has left the window.
                closePressed = true;
                ::SetCapture(handle);
                const RECT button = CloseButtonRect();
                ::InvalidateRect(handle, &button, FALSE);
            }
            return 0;
        case WM_LBUTTONUP:
            // Closing takes a press and a release both on the button: a press begun elsewhere is
            // ignored, and a release elsewhere cancels.
            if (closePressed) {
                closePressed = false;
                ::ReleaseCapture();
                const RECT button = CloseButtonRect();
                ::InvalidateRect(handle, &button, FALSE);
                if (InCloseButton(lParam)) {
                    ::PostMessageW(handle, WM_CLOSE, 0, 0);
                }
            }
            return 0;
        case WM_CAPTURECHANGED:
            // Once another window has the capture the release may not arrive here, so the press
            // ends now and a later release cannot close the window.
            closePressed = false;
            return std::nullopt;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE && closeOnEsc) {
                ::PostMessageW(handle, WM_CLOSE, 0, 0);
                return 0;
            }
            return std::nullopt;
        case kUnclaimedEscapeMessage:
            if (closeOnEsc) {
                ::PostMessageW(handle, WM_CLOSE, 0, 0);
            }
            return 0;
        case WM_ACTIVATE:
            // Like a dialog: the first control takes the focus at the first activation, and
            // the focused control gets it back on reactivation.
            if (LOWORD(wParam) == WA_INACTIVE) {
                // The focus is remembered only when it is inside this window; otherwise the
                // earlier control is kept.
                HWND focus = ::GetFocus();
                lastFocus = IsChildOf(handle, focus) ? focus : lastFocus;
                return std::nullopt;
            }
            // This also catches a remembered control that has been destroyed since.
            if (!IsChildOf(handle, lastFocus)) {
                lastFocus = FirstTabStop(handle);
            }
            // A non-zero high word means the window is minimised, and then no control takes the
            // focus.
            if (IsChildOf(handle, lastFocus) && !HIWORD(wParam)) {
                ::SetFocus(lastFocus);
                // Handled here, because DefWindowProcW would move the focus to the window itself.
                return 0;
            }
            return std::nullopt;
        case WM_NCDESTROY:
            // Reached when the window is destroyed other than through Destroy; clearing the
            // pointer keeps the destructor from using it afterwards.
            window->SetMessageHandler(nullptr);
            window = nullptr;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace zandrel::ui
