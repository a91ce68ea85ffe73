#pragma once

#include <windows.h>

#include <string>

#include "ui/colour.h"
#include "ui/control.h"
#include "ui/unique_ui_handle.h"
#include "ui/window.h"

// A label drawn by the window's skin, below the controls: an optional text over a background
// filled with one colour or a vertical gradient. It takes no focus and raises no events.
namespace zandrel::ui {

class Label final : private PaintedElement {
  public:
    struct CreateArgs {
        Placement placement;
        std::string text;  // code page 936
        // 0: background1 fills the label; 1: vertical gradient from background1 at the top
        // to background2 at the bottom.
        int lineType = 0;
        Argb background1 = 0;
        Argb background2 = 0;
        Argb textColour = MakeArgb(0);
    };

    Label() = default;
    Label(const Label&) = delete;
    Label& operator=(const Label&) = delete;
    ~Label();

    // Places the label on `parent`. False when the parent has no window or the label is
    // placed already.
    bool Create(Window& parent, const CreateArgs& args);
    // Takes the label off its window.
    void Destroy();

  private:
    void Paint(HDC dc, UINT dpi) override;

    HWND parentHandle = nullptr;  // not owned
    CreateArgs settings;
    std::wstring text;
    UniqueBitmap gradient;  // 1 pixel wide, premultiplied alpha, as high as the label is drawn
    int gradientHeight = 0;
};

}  // namespace zandrel::ui
