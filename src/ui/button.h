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
    };

    // Raised when the button is clicked (mouse, Space, or a keyboard accelerator), with the
    // button's kit handle, BN_CLICKED and the parameters of the parent's WM_COMMAND.
    EventHandler onClick;

    bool Create(Window& parent, const CreateArgs& args);

    std::optional<LRESULT> OnReflected(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace zandrel::ui
