#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The kit's top-level window. It hosts the controls (their WM_COMMAND, WM_NOTIFY and
// WM_CTLCOLOR* messages go back to the control's own wrapper), paints the painted elements,
// and hands every other message to its skin.
namespace zandrel::ui {

// Sent by a control to its top-level window when the user presses Esc and the control does
// not take the key (wParam: the control's window).
inline constexpr UINT kUnclaimedEscapeMessage = WM_APP + 0x3A0;

// An element drawn by the window itself rather than by a window of its own (a label).
class PaintedElement {
  public:
    // Paints the element for a window at `dpi`.
    virtual void Paint(HDC dc, UINT dpi) = 0;

  protected:
    ~PaintedElement() = default;
};

// What a skin does with the window's messages: a result when it handled the message.
class WindowMessageHandler {
  public:
    virtual std::optional<LRESULT> OnWindowMessage(HWND window,
                                                   UINT message,
                                                   WPARAM wParam,
                                                   LPARAM lParam) = 0;

  protected:
    ~WindowMessageHandler() = default;
};

class Window {
  public:
    struct CreateArgs {
        HWND owner = nullptr;  // not owned
        std::string caption;   // code page 936
        int width = 0;         // at 96 DPI
        int height = 0;        // at 96 DPI
    };

    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    // Destroys the window if it still exists.
    ~Window();

    // Creates the window hidden, borderless (WS_POPUP with a system menu, minimise and
    // maximise boxes, clipped children, a taskbar button), centred in the work area of the
    // primary monitor and sized for that monitor's DPI. When the window moves to a monitor of
    // another DPI, it takes the rectangle Windows suggests and lays its controls out anew.
    // False when the window cannot be created or this object already has one.
    bool Create(const CreateArgs& args);
    // Destroys the window (nothing when there is none).
    void Destroy();

    // The window handle; null before Create and once the window was destroyed.
    [[nodiscard]] HWND Handle() const { return handle; }
    // The DPI the window is laid out for (96 before Create).
    [[nodiscard]] UINT Dpi() const { return dpi; }
    // `length` at 96 DPI at the window's DPI.
    [[nodiscard]] int Scale(int length) const;
    // The kit window of `window`, or null.
    static Window* FromHandle(HWND window);

    // Asked when a close request (WM_CLOSE: the close button, Esc, Alt+F4) arrives; false
    // keeps the window open. Null: every request closes the window.
    std::function<bool()> onCloseRequest;

    // The skin that handles the window's messages (null: none).
    void SetMessageHandler(WindowMessageHandler* handler) { messageHandler = handler; }
    void AddPaintedElement(PaintedElement* element);
    void RemovePaintedElement(PaintedElement* element);
    // Paints the painted elements, in the order they were added.
    void PaintElements(HDC dc) const;

    // Calls `observer` with the parameters of every `message` the window receives (a message
    // posted to it included), before the skin handles the message; the message then goes on
    // as before.
    void Observe(UINT message, std::function<void(WPARAM, LPARAM)> observer);
    // Makes `answer` alone handle `message` (after the observers): its result is the message's.
    void Answer(UINT message, std::function<LRESULT(WPARAM, LPARAM)> answer);
    // Makes the key `virtualKey` run `command` when it is pressed in the window or in any of
    // its controls that does not take every key itself.
    void SetKeyCommand(UINT virtualKey, std::function<void()> command);
    // Runs the command of `virtualKey`; false when it has none.
    bool RunKeyCommand(UINT virtualKey) const;
    // The push button that Enter presses in the controls that do not take the key themselves
    // (null: none). Set by the button made as the default one.
    void SetDefaultButton(HWND button) { defaultButton = button; }
    [[nodiscard]] HWND DefaultButton() const { return defaultButton; }

    // The window procedure of the class "Ex_DirectUI".
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Takes `newDpi` and `bounds` (screen coordinates) and lays the controls out for it.
    void ChangeDpi(UINT newDpi, const RECT& bounds);
    // After a change of the system's colours (WM_SYSCOLORCHANGE) or settings
    // (WM_SETTINGCHANGE): reads the high-contrast flag again and, when the colours or the flag
    // changed, has every control take them and the whole window repainted.
    void FollowScheme(UINT message);

    HWND handle = nullptr;  // owned: destroyed by Destroy
    UINT dpi = 96;
    SIZE layoutSize{};                               // at 96 DPI
    WindowMessageHandler* messageHandler = nullptr;  // not owned
    std::vector<PaintedElement*> paintedElements;    // not owned
    std::vector<std::pair<UINT, std::function<void(WPARAM, LPARAM)>>> observers;
    std::vector<std::pair<UINT, std::function<void()>>> keyCommands;
    std::vector<std::pair<UINT, std::function<LRESULT(WPARAM, LPARAM)>>> answers;
    HWND defaultButton = nullptr;  // not owned
};

}  // namespace zandrel::ui
