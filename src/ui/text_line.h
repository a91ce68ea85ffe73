#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/colour.h"
#include "ui/control.h"

// A read-only text (a native static control) that the kit draws itself: the window text is
// exactly the text shown, so screen readers read what the user sees. A text of several lines
// (CR LF between them) shows each in one line of its own, ending in "…" where it does not fit.
// A text of one line too wide for it goes on in the next, broken before a middle dot "·"
// where one fits, else at a blank that is not between two digits (else between characters),
// in as many lines as the control's height holds; the last line ends in "…" where the rest
// does not fit. The lines sit in the middle of the control's height. It takes no focus and raises
// no events.
namespace zandrel::ui {

class TextLine final : public Control {
  public:
    struct CreateArgs {
        Placement placement;
        std::string text;  // code page 936
        Argb textColour = MakeArgb(0x404040);
        // A polite live region: screen readers read each new text out, without interrupting.
        bool liveRegion = false;
    };

    bool Create(Window& parent, const CreateArgs& args);

    // True when the text does not fit in the lines the control holds, so its last line is
    // drawn with "…".
    [[nodiscard]] bool IsCutOff() const;

  private:
    // The text broken into the lines it is drawn in, with the font selected into `dc`.
    struct Layout {
        RECT client{};
        std::wstring text;
        int lineHeight = 1;
        std::vector<std::pair<size_t, size_t>> lines;  // start and length in `text`
        bool cutOff = false;
    };
    [[nodiscard]] Layout LayOut(HDC dc) const;

    std::optional<LRESULT> OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc);

    Argb textColour = 0;
    bool liveRegion = false;
};

}  // namespace zandrel::ui
