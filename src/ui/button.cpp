/*
 * Wraps the native BUTTON window: creation registers a default button with its parent, and a click
 * that the parent reflects back becomes a call of the handler.
 */
#include "ui/button.h"

#include "ui/text_code_page.h"
#include "ui/window.h"

namespace zandrel::ui {

bool Button::Create(Window& parent, const CreateArgs& args) {
    const DWORD kind = args.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if (!CreateNative(parent, L"BUTTON", WS_TABSTOP | kind, 0, Widen(args.text), args.placement)) {
        return false;
    }
    if (args.isDefault) {
        parent.SetDefaultButton(Handle());
    }
    return true;
}

std::optional<LRESULT> Button::OnReflected(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        // A copy: the handler may end the program or replace itself.
        if (EventHandler handler = onClick) {
            handler(ControlEvent{Handle(), BN_CLICKED, wParam, lParam});
        }
        // The click counts as handled even when no handler is set; other notifications return
        // nullopt.
        return 0;
    }
    return std::nullopt;
}

}  // namespace zandrel::ui
