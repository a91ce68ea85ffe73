#pragma once

#include <windows.h>

#include <optional>

#include "ui/colour.h"
#include "ui/unique_ui_handle.h"
#include "ui/window.h"

// The window skin: draws a borderless kit window (background, title bar with icon, caption
// and close button, a one-pixel frame), moves it when its background is dragged, closes it on Esc,
// shows it with an effect and pops up menus for it.
namespace zandrel::ui {

class PopupMenu;

// Title-bar parts, to be combined.
enum TitleBarPart : unsigned {
    kTitleIcon = 1,
    kTitleCaption = 2,
    kTitleCloseButton = 4,
    kTitleMaximiseButton = 8,
    kTitleMinimiseButton = 16,
};

class Skin final : private WindowMessageHandler {
  public:
    struct AttachArgs {
        Argb background = MakeArgb(0xFFFFFF);
        unsigned titleBarParts = kTitleIcon | kTitleCaption | kTitleCloseButton;
        BYTE opacity = 255;
        bool dragByBackground = false;
    };

    // Height of the title bar at 96 DPI, from the top of the window.
    static constexpr int kTitleBarHeight = 31;

    Skin() = default;
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;
    // Destroys the skinned window with the skin.
    ~Skin();

    // Takes over drawing and handling of `window`. The window loses the minimise and maximise
    // boxes that `titleBarParts` lacks; an opacity below 255 makes it a layered window. False
    // when the window does not exist or the skin is attached already.
    bool Attach(Window& window, const AttachArgs& args);
    // Detaches the skin and destroys the window.
    void Destroy();

    // Esc in the window (or in a control that does not take the key) posts WM_CLOSE.
    void SetCloseOnEsc(bool on) { closeOnEsc = on; }

    // Shows the window: effect 1 fades it in, any other value shows it at once.
    void Show(int effect);

    // Pops `menu` up at (x, y) in screen coordinates, or at the cursor when both are 0; near
    // the right or bottom edge of the work area it opens left of or above that point. Returns
    // once the menu has closed, after the chosen item's routine has run.
    void PopUp(PopupMenu& menu, int x, int y);

    // The close button's rectangle in client coordinates (empty without the part).
    [[nodiscard]] RECT CloseButtonRect() const;

  private:
    std::optional<LRESULT> OnWindowMessage(HWND window,
                                           UINT message,
                                           WPARAM wParam,
                                           LPARAM lParam) override;
    // The window's background: the skin's, or the system's window colour in a high-contrast
    // scheme; and a brush of it.
    [[nodiscard]] COLORREF Background() const;
    HBRUSH BackgroundBrush();
    void Paint(HDC dc);
    void PaintTitleBar(HDC dc, const RECT& client) const;
    void PaintCloseButton(HDC dc) const;
    static void PaintFrame(HDC dc, const RECT& client);
    void SetCloseHot(bool hot);
    [[nodiscard]] bool InCloseButton(LPARAM clientPoint) const;

    Window* window = nullptr;  // not owned
    AttachArgs settings;
    UniqueBrush backgroundBrush;
    COLORREF backgroundBrushColour = 0;
    bool closeOnEsc = false;
    bool closeHot = false;
    bool closePressed = false;
    HWND lastFocus = nullptr;  // not owned
};

}  // namespace zandrel::ui
