#pragma once

#include <string>

#include "ui/colour.h"
#include "ui/control.h"

// A read-only text (a native static control) that the kit draws itself: the window text is
// exactly the text shown, so screen readers read what the user sees. A text too wide for one
// line goes on in the next, broken at a blank where one fits (else between characters), in as
// many lines as the control's height holds; the last line ends in "…" where the rest does not
// fit. The lines sit in the middle of the control's height. It takes no focus, raises no
// events, and mouse clicks on it go to the window below.
namespace zandrel::ui {

class TextLine final : public Control {
  public:
    struct CreateArgs {
        Placement placement;
        std::string text;  // code page 936
        Argb textColour = MakeArgb(0x404040);
    };

    bool Create(Window& parent, const CreateArgs& args);

  private:
    std::optional<LRESULT> OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc);

    Argb textColour = 0;
};

}  // namespace zandrel::ui
