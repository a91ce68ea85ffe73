#pragma once

#include <string>
#include <string_view>

#include "ui/control.h"

// A native push button.
namespace zandrel::ui {

class Button final : public Control {
  public:
    struct CreateArgs {
        Placement placement;
        std::string text;  // code page 936
        // The window's default button: Enter in a control that does not take the key itself
        // presses it, and it has the default button's frame.
        bool isDefault = false;
    };

    // Raised when the button is clicked (mouse, Space or Enter on it, Enter elsewhere for the
    // default button, or a keyboard accelerator), with the
    // button's kit handle, BN_CLICKED and the parameters of the parent's WM_COMMAND.
    EventHandler onClick;

    bool Create(Window& parent, const CreateArgs& args);

    std::optional<LRESULT> OnReflected(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace zandrel::ui
