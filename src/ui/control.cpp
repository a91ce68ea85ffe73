#include "ui/control.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "ui/accessible_name.h"
#include "ui/dpi.h"
#include "ui/module.h"
#include "ui/text_code_page.h"
#include "ui/window.h"

namespace zandrel::ui {
namespace {

// The live controls and their windows, found by the window's handle for every message that the
// parent reflects. A table in the process rather than a window property: under Wine each property
// lookup is a trip to the window server, made for every notification of a list's rows. The window
// has a handful of controls, all of one thread. Never destroyed: a control that outlives the
// static objects still takes itself out at its end.
std::vector<std::pair<HWND, Control*>>& LiveControls() {
    static auto* controls = new std::vector<std::pair<HWND, Control*>>;
    return *controls;
}

// What the control answers to WM_GETDLGCODE for the key message `key`.
LRESULT DialogCode(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG key{window, message, wParam, lParam, 0, {}};
    return ::SendMessageW(window, WM_GETDLGCODE, wParam, reinterpret_cast<LPARAM>(&key));
}

// Clicks the push button `button` as the dialog manager does: its parent gets BN_CLICKED.
void PressButton(HWND button) {
    if (button != nullptr && ::IsWindowVisible(button) && ::IsWindowEnabled(button)) {
        ::SendMessageW(::GetParent(button), WM_COMMAND,
                       MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                       reinterpret_cast<LPARAM>(button));
    }
}

}  // namespace

RECT ScaledRect(const Placement& placement, UINT dpi) {
    return RECT{ScaleToDpi(placement.x, dpi), ScaleToDpi(placement.y, dpi),
                ScaleToDpi(placement.x + placement.width, dpi),
                ScaleToDpi(placement.y + placement.height, dpi)};
}

Control::~Control() {
    Destroy();
}

void Control::Destroy() {
    if (handle != nullptr) {
        ::DestroyWindow(handle);  // WM_NCDESTROY clears `handle`
    }
}

std::string Control::Text() const {
    if (handle == nullptr) {
        return {};
    }
    const int length = ::GetWindowTextLengthW(handle);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(handle, text.data(), length + 1);
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return Narrow(text);
}

bool Control::SetText(std::string_view text) {
    return handle != nullptr && ::SetWindowTextW(handle, Widen(text).c_str()) != FALSE;
}

void Control::SetAccessibleName(std::string_view name) {
    SetAccessibleText(handle, CHILDID_SELF, AccessibleText::kName, Widen(name));
}

Control* Control::FromHandle(HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    for (const auto& [live, control] : LiveControls()) {
        if (live == window) {
            return control;
        }
    }
    return nullptr;
}

std::optional<LRESULT> Control::OnReflected(UINT, WPARAM, LPARAM) {
    return std::nullopt;
}

std::optional<LRESULT> Control::OnOwnMessage(UINT, WPARAM, LPARAM) {
    return std::nullopt;
}

void Control::OnDpiApplied(UINT) {}

int Control::Scale(int length) const {
    return ScaleToDpi(length, dpi);
}

void Control::ApplyDpi(UINT newDpi) {
    if (handle == nullptr) {
        return;
    }
    dpi = newDpi;
    const RECT rect = ScaledRect(layout, dpi);
    ::SetWindowPos(handle, nullptr, rect.left, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont(dpi)), TRUE);
    OnDpiApplied(dpi);
}

bool Control::CreateNative(Window& parent,
                           const wchar_t* className,
                           DWORD style,
                           DWORD extendedStyle,
                           std::wstring_view text,
                           const Placement& placement) {
    if (handle != nullptr || parent.Handle() == nullptr) {
        return false;
    }
    const std::wstring ownText(text);
    const UINT parentDpi = parent.Dpi();
    const RECT rect = ScaledRect(placement, parentDpi);
    HWND made =
        ::CreateWindowExW(extendedStyle, className, ownText.c_str(), WS_CHILD | WS_VISIBLE | style,
                          rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                          parent.Handle(), nullptr, Instance(), nullptr);
    if (made == nullptr) {
        return false;
    }
    handle = made;
    layout = placement;
    dpi = parentDpi;
    LiveControls().emplace_back(made, this);
    Install(made);
    ::SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont(dpi)), FALSE);
    return true;
}

// Esc, Tab and the window's key commands reach the focused control, since the message loop
// has no dialog manager.
bool Control::HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool keyDown = message == WM_KEYDOWN;
    const bool character = message == WM_CHAR;
    if (!keyDown && !character) {
        return false;
    }
    const LRESULT wanted = DialogCode(handle, message, wParam, lParam);
    if (wanted & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) {
        return false;
    }
    HWND root = ::GetAncestor(handle, GA_ROOT);
    if (keyDown) {
        if (const Window* top = Window::FromHandle(root);
            top != nullptr && top->RunKeyCommand(static_cast<UINT>(wParam))) {
            return true;
        }
    }
    if (keyDown && wParam == VK_ESCAPE) {
        ::SendMessageW(root, kUnclaimedEscapeMessage, reinterpret_cast<WPARAM>(handle), 0);
        return true;
    }
    if (wParam == VK_TAB && !(wanted & DLGC_WANTTAB)) {
        if (keyDown) {
            const bool backwards = ::GetKeyState(VK_SHIFT) < 0;
            if (HWND next = ::GetNextDlgTabItem(root, handle, backwards ? TRUE : FALSE)) {
                ::SetFocus(next);
                // An edit box entered with Tab has its whole text selected; a click into it
                // places the caret where it lands.
                if (::SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
                    ::SendMessageW(next, EM_SETSEL, 0, -1);
                }
            }
        }
        return true;
    }
    if (wParam == VK_RETURN && !HandlesEnter()) {
        const bool pushButton = (wanted & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
        const Window* top = Window::FromHandle(root);
        HWND target = pushButton ? handle : (top != nullptr ? top->DefaultButton() : nullptr);
        if (target == nullptr) {
            return false;
        }
        // Bit 30: the key was down already (auto-repeat); a held key presses once. The Enter
        // character that follows must not beep in an edit box.
        if (keyDown && !(lParam & (1L << 30))) {
            PressButton(target);
        }
        return true;
    }
    // The Esc character that follows the key press must not beep in an edit box.
    return character && wParam == 0x1B;
}

void Control::OnUnhooked() {
    ForgetAccessibleTexts(handle);
    std::erase_if(LiveControls(), [this](const auto& live) { return live.second == this; });
    handle = nullptr;
}

LRESULT Control::OnHookedMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HandleKeyboard(message, wParam, lParam)) {
        return 0;
    }
    if (message == WM_GETOBJECT) {
        OnAccessibleObjectRequested();
    }
    if (std::optional<LRESULT> result = OnOwnMessage(message, wParam, lParam)) {
        return *result;
    }
    return CallNative(window, message, wParam, lParam);
}

}  // namespace zandrel::ui
