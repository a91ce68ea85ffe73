#include "ui/edit_box.h"

#include <algorithm>

#include "ui/colour_scheme.h"
#include "ui/text_code_page.h"
#include "ui/unique_ui_handle.h"
#include "ui/window.h"

namespace zandrel::ui {
namespace {

constexpr COLORREF kBoxColour = RGB(0xFF, 0xFF, 0xFF);
constexpr int kTextMargin = 3;  // left and right of the text, at 96 DPI

// The box's colour: the skin's white, or the system's window colour in a high-contrast scheme.
COLORREF BoxColour() {
    return SchemeColour(kBoxColour, COLOR_WINDOW);
}

}  // namespace

bool EditBox::Create(Window& parent, const CreateArgs& args) {
    textColour = args.textColour;
    borderColour = args.borderColour;
    const DWORD style = WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
    if (!CreateNative(parent, L"EDIT", style, 0, Widen(args.text), args.placement)) {
        return false;
    }
    HWND edit = Handle();
    ::SendMessageW(edit, EM_SETLIMITTEXT, static_cast<WPARAM>(args.lengthLimit), 0);
    ::SendMessageW(edit, EM_SETPASSWORDCHAR, static_cast<WPARAM>(args.passwordCharacter), 0);
    OnDpiApplied(Dpi());
    return true;
}

void EditBox::OnDpiApplied(UINT) {
    HWND edit = Handle();
    // Set after the font, which brings margins of its own.
    const auto margin = static_cast<WORD>(Scale(kTextMargin));
    ::SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
    // The frame (the space above and below the line) follows the font now set.
    ::SetWindowPos(edit, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void EditBox::HoldInput(bool held) {
    inputHeld = held;
    // A read-only edit refuses every change of its text that input can make, the input
    // method's included.
    ::SendMessageW(Handle(), EM_SETREADONLY, held ? TRUE : FALSE, 0);
}

int EditBox::LineHeight() const {
    HWND edit = Handle();
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(edit, WM_GETFONT, 0, 0));
    const WindowDc dc = WindowDc::Client(edit);
    TEXTMETRICW metrics{};
    SelectedObject selected(
        dc.Get(), font != nullptr ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
    ::GetTextMetricsW(dc.Get(), &metrics);
    return metrics.tmHeight;
}

std::optional<LRESULT> EditBox::OnReflected(UINT message, WPARAM wParam, LPARAM) {
    // A read-only edit asks for the colours of a static control: it keeps those of the box.
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, SchemeColour(RgbOver(textColour, kBoxColour), COLOR_WINDOWTEXT));
        ::SetBkColor(dc, BoxColour());
        return reinterpret_cast<LRESULT>(HighContrast() ? ::GetSysColorBrush(COLOR_WINDOW)
                                                        : ::GetStockObject(WHITE_BRUSH));
    }
    return std::nullopt;
}

std::optional<LRESULT> EditBox::OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND edit = Handle();
    switch (message) {
        case WM_PASTE:
        case WM_CUT:
        case WM_CLEAR:
        case WM_UNDO:
        case EM_UNDO:
            // Sent by the box's own menu and keys; held, the text stays as it is.
            if (inputHeld) {
                return 0;
            }
            return std::nullopt;
        case WM_NCCALCSIZE: {
            // A single-line edit draws its line at the top of its client area: the frame
            // takes the space above and below so that the line sits in the middle.
            auto* rect = reinterpret_cast<RECT*>(lParam);
            const int border = AlphaOf(borderColour) != 0 ? 1 : 0;
            const int height = rect->bottom - rect->top;
            const int spare = height - 2 * border - LineHeight();
            const int above = spare > 0 ? spare / 2 : 0;
            rect->left += border;
            rect->right -= border;
            rect->top += border + above;
            rect->bottom =
                std::max(rect->top, rect->bottom - border - (spare > 0 ? spare - above : 0));
            (void)wParam;
            return 0;
        }
        case WM_NCPAINT: {
            RECT window{};
            ::GetWindowRect(edit, &window);
            POINT origin{0, 0};
            ::ClientToScreen(edit, &origin);
            RECT client{};
            ::GetClientRect(edit, &client);
            ::OffsetRect(&client, origin.x - window.left, origin.y - window.top);
            ::OffsetRect(&window, -window.left, -window.top);
            const WindowDc dc = WindowDc::Whole(edit);
            ::ExcludeClipRect(dc.Get(), client.left, client.top, client.right, client.bottom);
            UniqueBrush box(::CreateSolidBrush(BoxColour()));
            ::FillRect(dc.Get(), &window, box.Get());
            if (AlphaOf(borderColour) != 0) {
                UniqueBrush frame(::CreateSolidBrush(RgbOf(borderColour)));
                ::FrameRect(dc.Get(), &window, frame.Get());
            }
            return 0;
        }
        case WM_SETFONT: {
            const LRESULT result = CallNative(edit, message, wParam, lParam);
            ::SetWindowPos(
                edit, nullptr, 0, 0, 0, 0,
                SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return result;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace zandrel::ui
