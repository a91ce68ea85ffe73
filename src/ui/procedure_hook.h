#pragma once

#include <windows.h>

// Puts a procedure of the kit in front of a native window's own procedure, which it can still
// call. Every message of the window goes first to OnHookedMessage. The hook is found from the
// window's user data (free for the application on every native control) rather than a window
// property, as comctl32's subclassing does: under Wine each property lookup is a trip to the
// window server, and it is made for every message.
namespace zandrel::ui {

class ProcedureHook {
  public:
    ProcedureHook() = default;
    ProcedureHook(const ProcedureHook&) = delete;
    ProcedureHook& operator=(const ProcedureHook&) = delete;

  protected:
    ~ProcedureHook() = default;

    // Puts this hook in front of `window`'s procedure. False when the window has user data
    // already (a hook of its own, or someone else's).
    bool Install(HWND window);
    // The answer of the window's own procedure.
    LRESULT CallNative(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const;

    // A message of the hooked window. WM_NCDESTROY is not offered: the hook takes itself out
    // first, calls OnUnhooked and passes the message on to the native procedure.
    virtual LRESULT OnHookedMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void OnUnhooked() {}

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    WNDPROC native = nullptr;
};

}  // namespace zandrel::ui
