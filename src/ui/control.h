#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/procedure_hook.h"

// The common part of the kit's native controls: creation as a child of a kit window, the
// messages reflected back from the parent, and the keys that a plain message loop leaves to
// the window, as a dialog box answers them: Esc closes the window when the control does not
// take it; Tab moves the focus (and selects the whole text of an edit box it enters); Enter
// presses the focused push button, or else the window's default button.
namespace zandrel::ui {

class Window;

// What a control hands to an event handler: the kit handle of the control that raised the
// event (its window) and three event values (the notification code and the message's
// parameters).
struct ControlEvent {
    HWND control = nullptr;  // not owned
    UINT code = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
using EventHandler = std::function<void(const ControlEvent&)>;

// Position and size in pixels at 96 DPI, relative to the parent's client area.
struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The rectangle of `placement` at `dpi`. The edges are scaled, not the sizes, so controls
// that touch at 96 DPI still touch.
RECT ScaledRect(const Placement& placement, UINT dpi);

class Control : protected ProcedureHook {
  public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    // The kit handle of the control (its window); null before Create and after Destroy.
    [[nodiscard]] HWND Handle() const { return handle; }
    // Destroys the control's window (nothing when it is gone already).
    void Destroy();

    // The window text of the control (code page 936); empty when there is no control.
    [[nodiscard]] std::string Text() const;
    // Replaces the window text. False when there is no control or the text was refused.
    bool SetText(std::string_view text);
    // The name that screen readers give the control where no label beside it names it (code
    // page 936); empty: the control's own.
    void SetAccessibleName(std::string_view name);

    // The wrapper of a control window made by the kit, or null.
    static Control* FromHandle(HWND window);

    // Lays the control out for a parent window now at `dpi`: its rectangle, its font and
    // what the control scales itself (called by the parent when its DPI changes).
    void ApplyDpi(UINT dpi);
    // The DPI the control is laid out for.
    [[nodiscard]] UINT Dpi() const { return dpi; }
    // Takes the colours of the scheme now in force: the skin's, or the system's in a
    // high-contrast scheme (called by the parent when either changes, before it repaints).
    virtual void OnSchemeChanged() {}

    // A WM_COMMAND, WM_NOTIFY or WM_CTLCOLOR* message that the parent received from this
    // control; a result when the control handled it.
    virtual std::optional<LRESULT> OnReflected(UINT message, WPARAM wParam, LPARAM lParam);

  protected:
    // Creates the native control of `className` with the default font. False when the window
    // cannot be made or the wrapper has one already.
    bool CreateNative(Window& parent,
                      const wchar_t* className,
                      DWORD style,
                      DWORD extendedStyle,
                      std::wstring_view text,
                      const Placement& placement);
    // A message of the control's own window, before the native procedure sees it.
    virtual std::optional<LRESULT> OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // After ApplyDpi placed the control and gave it the font for `newDpi`: the lengths the
    // control keeps itself (column widths, margins).
    virtual void OnDpiApplied(UINT newDpi);
    // `length` at 96 DPI at the control's DPI.
    [[nodiscard]] int Scale(int length) const;
    // True when the control answers Enter itself; otherwise Enter presses the window's
    // default button.
    [[nodiscard]] virtual bool HandlesEnter() const { return false; }

  private:
    LRESULT OnHookedMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnUnhooked() override;
    bool HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam);

    HWND handle = nullptr;  // owned: destroyed by Destroy or with the parent
    Placement layout;       // at 96 DPI
    UINT dpi = 96;
};

}  // namespace zandrel::ui
