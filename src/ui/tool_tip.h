#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A common-controls tooltip for the child windows of a kit window: a text that appears while
// the mouse rests over a window, drawn in the kit's default font at the window's DPI (it
// follows the font that a DPI change gives the attached windows) and wrapped at a width that
// grows with the DPI. Any child window can be attached, the kit's controls or others.
namespace zandrel::ui {

class Window;

class ToolTip {
  public:
    // What the tip says with the mouse at `clientPoint` of its window (client coordinates),
    // code page 936; empty: no tip there. Asked again whenever the mouse moves over the
    // window: when the text changes, a shown tip goes and the new one follows.
    using TextSource = std::function<std::string(POINT clientPoint)>;

    ToolTip() = default;
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;
    // Detaches from the windows and destroys the tooltip window.
    ~ToolTip();

    // Creates the tooltip window, owned by `owner`. False when it cannot be made or this
    // object has one already.
    bool Create(Window& owner);
    void Destroy();
    // The tooltip window; null before Create and once it is gone.
    [[nodiscard]] HWND Handle() const { return handle; }

    // Shows `text` (code page 936) over the whole of `window`. False when there is no tooltip
    // window, no such window, or the tip cannot be added.
    bool AttachText(HWND window, std::string_view text);
    // Shows the window text of `window` (a single line) whenever it is wider than the
    // window's client area leaves for it, so that the window cuts it off; nothing otherwise.
    bool AttachCutOffText(HWND window);
    // Shows what `source` says at the mouse's point.
    bool AttachTextSource(HWND window, TextSource source);

  private:
    struct Attachment {
        ToolTip* owner = nullptr;  // not owned
        HWND window = nullptr;     // not owned
        TextSource source;
        std::wstring text;  // the tip's text now
    };

    static LRESULT CALLBACK AttachedProcedure(HWND window,
                                              UINT message,
                                              WPARAM wParam,
                                              LPARAM lParam,
                                              UINT_PTR id,
                                              DWORD_PTR data);
    static LRESULT CALLBACK OwnProcedure(HWND window,
                                         UINT message,
                                         WPARAM wParam,
                                         LPARAM lParam,
                                         UINT_PTR id,
                                         DWORD_PTR data);
    // Asks the source of `attachment` at `clientPoint` and gives the tip its answer.
    void Refresh(Attachment& attachment, POINT clientPoint);
    // Takes `font` and the wrapping width for the owner's DPI.
    void ApplyFont(HFONT font);
    void Detach(Attachment& attachment);

    HWND handle = nullptr;    // owned: destroyed by Destroy, or with its owner
    Window* owner = nullptr;  // not owned
    std::vector<std::unique_ptr<Attachment>> attachments;
};

}  // namespace zandrel::ui
