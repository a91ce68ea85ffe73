/*
 * Subclasses a native window: Install stores the hook in the window's user data and swaps the
 * window procedure, then the static Procedure reads the hook back for each message and forwards
 * it, until WM_NCDESTROY undoes both.
 */
#include "ui/procedure_hook.h"

#include "ui/failure_barrier.h"

namespace zandrel::ui {

bool ProcedureHook::Install(HWND window) {
    if (window == nullptr || ::GetWindowLongPtrW(window, GWLP_USERDATA) != 0) {
        return false;
    }
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Swapped in after the user data is set, since Procedure hands a message that finds no hook to
    // DefWindowProcW, not to native.
    native = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ProcedureHook::Procedure)));
    if (native == nullptr) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return false;
    }
    return true;
}

LRESULT ProcedureHook::CallNative(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::CallWindowProcW(native, window, message, wParam, lParam);
}

LRESULT CALLBACK ProcedureHook::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* hook = reinterpret_cast<ProcedureHook*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (hook == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return Guarded([&]() -> LRESULT {
        if (message == WM_NCDESTROY) {
            ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook->native));
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            // The hook object is still used after this call, so an OnUnhooked override must not
            // free it.
            hook->OnUnhooked();
            return hook->CallNative(window, message, wParam, lParam);
        }
        return hook->OnHookedMessage(window, message, wParam, lParam);
    });
}

}  // namespace zandrel::ui
