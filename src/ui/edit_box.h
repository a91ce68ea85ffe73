#pragma once

#include <string>
#include <string_view>

#include "ui/colour.h"
#include "ui/control.h"

// A native single-line edit box with the standard editing behaviour and its own context
// menu (undo, cut, copy, paste, delete, select all). The text line is centred vertically.
namespace zandrel::ui {

class EditBox final : public Control {
  public:
    struct CreateArgs {
        Placement placement;
        std::string text;                    // code page 936
        Argb textColour = MakeArgb(0, 240);  // drawn over the white box
        Argb borderColour = 0;               // alpha 0: no border
        int lengthLimit = 0;                 // characters; 0: as long as Windows allows
        wchar_t passwordCharacter = 0;       // 0: the text is shown
    };

    bool Create(Window& parent, const CreateArgs& args);

    // While held, the box takes no input that changes its text (typing, deleting, pasting,
    // cutting, undoing, by keys, menu or input method); its caret, selection and copy still
    // answer, and it looks as always. SetText still changes it. Off at creation.
    void HoldInput(bool held);

    std::optional<LRESULT> OnReflected(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    std::optional<LRESULT> OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDpiApplied(UINT newDpi) override;
    [[nodiscard]] int LineHeight() const;

    Argb textColour = 0;
    Argb borderColour = 0;
    bool inputHeld = false;
};

}  // namespace zandrel::ui
