#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/colour.h"
#include "ui/control.h"

// A read-only text (a native static control) that the kit draws itself: the window text is
// exactly the text given, so screen readers read it whole. A text of several lines (CR LF
// between them) shows each in one line of its own, ending in "…" where it does not fit.
// A text of one line too wide for it goes on in the next, broken before a middle dot "·"
// where one fits, else at a blank that is not between two digits (else between characters),
// in as many lines as the control's height holds; the last line ends in "…" where the rest
// does not fit. The lines sit in the middle of the control's height. It takes no focus and raises
// no events.
//
// Lines given with their parts (SetLines) make room before they are cut: a line that does not
// fit leaves out its spare words, then shortens its name to as many of its characters as fit
// (one at least), "…" in their middle, and keeps everything else whole. Its toned part is drawn in
// the colour of its tone. In a high-contrast scheme the control draws in the system's window
// colours only.
namespace zandrel::ui {

class TextLine final : public Control {
  public:
    struct CreateArgs {
        Placement placement;
        std::string text;  // code page 936
        Argb textColour = MakeArgb(0x404040);
        // The colours of the tones, each at least 4.5:1 against the window's grey (ECECEC).
        Argb goodColour = MakeArgb(0x2F7517);  // RGB 17 75 2F, green
        Argb badColour = MakeArgb(0x1C1CB7);   // RGB B7 1C 1C, red
        // A polite live region: screen readers read each new text out, without interrupting.
        bool liveRegion = false;
    };

    // A part of a line's text: its first byte and its length in bytes (code page 936).
    struct Span {
        size_t start = 0;
        size_t length = 0;
        friend bool operator==(const Span&, const Span&) = default;
    };

    // The colour of a toned part: the text's own, or one that says that something went well
    // or did not.
    enum class Tone { kPlain, kGood, kBad };

    // One line and its parts; empty parts where it has none.
    struct Line {
        std::string text;  // code page 936, no line break
        Span toned;        // drawn in the colour of `tone`
        Tone tone = Tone::kPlain;
        Span spare;  // words the line does without first where it does not fit
        Span name;   // shortened next, keeping its start and its end
        friend bool operator==(const Line&, const Line&) = default;
    };

    bool Create(Window& parent, const CreateArgs& args);

    // Shows `shown` one below the other; the window text is their texts joined by CR LF. Nothing
    // changes when they are shown already. False when there is no control or the text was
    // refused. The parts count until the window text is set otherwise (SetText).
    bool SetLines(std::vector<Line> shown);

    // True when the control does not show its whole text: a line is shortened, or the last
    // line is drawn with "…".
    [[nodiscard]] bool IsCutOff() const;

  private:
    // The text as it is drawn, broken into lines, with the font selected into `dc`.
    struct Layout {
        RECT client{};
        std::wstring text;        // the window text, its lines shortened where they do not fit
        std::vector<Tone> tones;  // one for each character of `text`
        int lineHeight = 1;
        std::vector<std::pair<size_t, size_t>> lines;  // start and length in `text`
        bool cutOff = false;
    };
    [[nodiscard]] Layout LayOut(HDC dc) const;

    std::optional<LRESULT> OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc);

    Argb textColour = 0;
    Argb goodColour = 0;
    Argb badColour = 0;
    bool liveRegion = false;
    std::vector<Line> lines;  // the lines last given to SetLines
};

}  // namespace zandrel::ui
