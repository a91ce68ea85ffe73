#include "ui/text_line.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "ui/accessible_name.h"
#include "ui/colour_scheme.h"
#include "ui/text_code_page.h"
#include "ui/unique_ui_handle.h"
#include "ui/window.h"

namespace zandrel::ui {
namespace {

using Tone = TextLine::Tone;

constexpr wchar_t kEllipsis = L'\u2026';

// A part of a UTF-16 text: its first unit and its length.
struct WideSpan {
    size_t start = 0;
    size_t length = 0;
    [[nodiscard]] bool Holds(size_t at) const { return at >= start && at - start < length; }
};

// A line in UTF-16 with its parts.
struct WideLine {
    std::wstring text;
    WideSpan toned;
    Tone tone = Tone::kPlain;
    WideSpan spare;
    WideSpan name;
};

// A line as it is drawn: its characters and the tone of each.
struct ShownLine {
    std::wstring text;
    std::vector<Tone> tones;
};

// The lines of a text broken to a width: start and length of each, and whether the text goes
// on past the last one.
struct BrokenText {
    std::vector<std::pair<size_t, size_t>> lines;
    bool cutOff = false;
};

// The texts of `lines` joined by CR LF.
std::string JoinedText(const std::vector<TextLine::Line>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text.append(i > 0 ? "\r\n" : "").append(lines[i].text);
    }
    return text;
}

// The UTF-16 span of the code page 936 span `span` of `text`, cut to the text.
WideSpan Widened(std::string_view text, const TextLine::Span& span) {
    const size_t start = std::min(span.start, text.size());
    const size_t end = start + std::min(span.length, text.size() - start);
    const size_t wideStart = Widen(text.substr(0, start)).size();
    return {wideStart, Widen(text.substr(0, end)).size() - wideStart};
}

// True for a blank that may end a line: not one between two digits, as inside "MM-DD hh:mm".
bool IsBreakingBlank(std::wstring_view text, size_t at) {
    const auto digit = [&](size_t i) { return text[i] >= L'0' && text[i] <= L'9'; };
    return text[at] == L' ' && !(at > 0 && at + 1 < text.size() && digit(at - 1) && digit(at + 1));
}

// How many characters of `text` go on a line `width` pixels wide: all when they fit; else up
// to the last middle dot that fits (the line breaks before it, "· <time>" going on), else up
// to the last blank that fits and may end a line, or as many characters as fit (at least one,
// never half of a surrogate pair).
size_t LineLength(HDC dc, std::wstring_view text, int width) {
    int fit = 0;
    SIZE size{};
    if (!::GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), width, &fit,
                                 nullptr, &size)) {
        return text.size();
    }
    const auto fitting = static_cast<size_t>(std::max(fit, 0));
    if (fitting >= text.size()) {
        return text.size();
    }
    const size_t dot = text.substr(0, fitting + 1).rfind(L'\u00B7');
    if (dot != std::wstring_view::npos && dot > 0) {
        return dot > 0 && text[dot - 1] == L' ' ? dot - 1 : dot;
    }
    for (size_t blank = std::min(fitting, text.size() - 1); blank > 0; --blank) {
        if (IsBreakingBlank(text, blank)) {
            return blank;
        }
    }
    size_t cut = std::max<size_t>(fitting, 1);
    if (cut < text.size() && cut > 1 && IS_HIGH_SURROGATE(text[cut - 1])) {
        --cut;
    }
    return cut;
}

// `text` broken into at most `lineCount` lines `width` pixels wide: at its CR LFs when it has
// any (each line then one line, cut short), else where LineLength breaks it.
BrokenText BreakLines(HDC dc, std::wstring_view text, int width, int lineCount) {
    BrokenText broken;
    if (text.find(L"\r\n") != std::wstring_view::npos) {
        std::wstring_view rest = text;
        while (static_cast<int>(broken.lines.size()) < lineCount) {
            const size_t end = rest.find(L"\r\n");
            const std::wstring_view line = rest.substr(0, end);
            broken.cutOff = broken.cutOff || LineLength(dc, line, width) < line.size();
            broken.lines.emplace_back(static_cast<size_t>(line.data() - text.data()), line.size());
            if (end == std::wstring_view::npos) {
                return broken;
            }
            rest.remove_prefix(end + 2);
        }
        broken.cutOff = true;
        return broken;
    }
    std::wstring_view rest = text;
    while (!rest.empty()) {
        const bool last = static_cast<int>(broken.lines.size()) + 1 == lineCount;
        const size_t take = last ? rest.size() : LineLength(dc, rest, width);
        if (last) {
            broken.cutOff = LineLength(dc, rest, width) < rest.size();
        }
        broken.lines.emplace_back(static_cast<size_t>(rest.data() - text.data()), take);
        rest.remove_prefix(take);
        while (!rest.empty() && rest.front() == L' ') {
            rest.remove_prefix(1);
        }
    }
    return broken;
}

// The lines of `text` (CR LF between them), with the parts of `given` when `text` is theirs.
std::vector<WideLine> LinesOf(const std::wstring& text, const std::vector<TextLine::Line>& given) {
    std::vector<WideLine> lines;
    if (!given.empty() && Widen(JoinedText(given)) == text) {
        for (const TextLine::Line& line : given) {
            lines.push_back({.text = Widen(line.text),
                             .toned = Widened(line.text, line.toned),
                             .tone = line.tone,
                             .spare = Widened(line.text, line.spare),
                             .name = Widened(line.text, line.name)});
        }
        return lines;
    }
    std::wstring_view rest = text;
    for (size_t end = rest.find(L"\r\n");; end = rest.find(L"\r\n")) {
        lines.emplace_back().text = rest.substr(0, end);
        if (end == std::wstring_view::npos) {
            return lines;
        }
        rest.remove_prefix(end + 2);
    }
}

// How many characters of a name of `length` stay before the "…" of its shortened form that keeps
// `kept` of them; the rest of those stay after it.
size_t NameHead(size_t kept) {
    return (kept + 1) / 2;
}

// `line` without its spare words when `withoutSpare`, its name shortened to `nameKept` of its
// characters with "…" in their middle (its start before it, its end after it) when it has more.
ShownLine Shortened(const WideLine& line, bool withoutSpare, size_t nameKept) {
    ShownLine shown;
    const auto add = [&](wchar_t character, size_t at) {
        shown.text.push_back(character);
        shown.tones.push_back(line.toned.Holds(at) ? line.tone : Tone::kPlain);
    };
    const size_t cutFrom = line.name.start + NameHead(nameKept);
    const size_t cutTo = line.name.start + line.name.length - (nameKept - NameHead(nameKept));
    for (size_t at = 0; at < line.text.size(); ++at) {
        if (withoutSpare && line.spare.Holds(at)) {
            continue;
        }
        if (nameKept < line.name.length && at >= cutFrom && at < cutTo) {
            if (at == cutFrom) {
                add(kEllipsis, at);
            }
            continue;
        }
        add(line.text[at], at);
    }
    return shown;
}

// The first form of `line` that `fits`: whole, else without its spare words, else with its name
// shortened as little as lets it fit (one character of it at least, never half of a surrogate
// pair); the shortest of them when none fits.
template <typename Fits>
ShownLine FittingForm(const WideLine& line, const Fits& fits) {
    ShownLine shown = Shortened(line, false, line.name.length);
    if (fits(shown.text)) {
        return shown;
    }
    const bool withoutSpare = line.spare.length > 0;
    if (withoutSpare) {
        shown = Shortened(line, true, line.name.length);
        if (fits(shown.text)) {
            return shown;
        }
    }
    const size_t end = line.name.start + line.name.length;
    for (size_t kept = line.name.length; kept-- > 1;) {
        const size_t tail = kept - NameHead(kept);
        if (IS_HIGH_SURROGATE(line.text[line.name.start + NameHead(kept) - 1]) ||
            (tail > 0 && IS_LOW_SURROGATE(line.text[end - tail]))) {
            continue;
        }
        shown = Shortened(line, withoutSpare, kept);
        if (fits(shown.text)) {
            return shown;
        }
    }
    return shown;
}

// The font the control draws with: its own, or the system's GUI font.
HGDIOBJ FontOf(HWND control) {
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    return font != nullptr ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT);
}

}  // namespace

bool TextLine::Create(Window& parent, const CreateArgs& args) {
    textColour = args.textColour;
    goodColour = args.goodColour;
    badColour = args.badColour;
    liveRegion = args.liveRegion;
    // Owner-drawn, so the native control never paints the text itself (it would in one line).
    if (!CreateNative(parent, L"STATIC", SS_OWNERDRAW | SS_NOPREFIX, 0, Widen(args.text),
                      args.placement)) {
        return false;
    }
    if (liveRegion) {
        MakePoliteLiveRegion(Handle());
    }
    return true;
}

bool TextLine::SetLines(std::vector<Line> shown) {
    if (Handle() == nullptr) {
        return false;
    }
    const std::string text = JoinedText(shown);
    const bool sameText = Text() == text;
    if (sameText && shown == lines) {
        return true;
    }
    lines = std::move(shown);
    if (sameText) {
        ::InvalidateRect(Handle(), nullptr, FALSE);
        return true;
    }
    return SetText(text);
}

TextLine::Layout TextLine::LayOut(HDC dc) const {
    HWND control = Handle();
    Layout laid;
    ::GetClientRect(control, &laid.client);
    const int length = ::GetWindowTextLengthW(control);
    std::wstring whole(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
    whole.resize(
        static_cast<size_t>(std::max(::GetWindowTextW(control, whole.data(), length + 1), 0)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    laid.lineHeight = std::max<int>(metrics.tmHeight, 1);
    const int width = laid.client.right - laid.client.left;
    const int lineCount =
        std::max(static_cast<int>(laid.client.bottom - laid.client.top) / laid.lineHeight, 1);

    // Each line makes its own room: on a line of its own when there are several, else in the
    // lines that the text breaks into.
    const std::vector<WideLine> given = LinesOf(whole, lines);
    const auto fitsOwnLine = [&](std::wstring_view line) {
        return LineLength(dc, line, width) == line.size();
    };
    const auto fitsBroken = [&](std::wstring_view text) {
        return !BreakLines(dc, text, width, lineCount).cutOff;
    };
    for (size_t i = 0; i < given.size(); ++i) {
        const ShownLine shown = given.size() > 1 ? FittingForm(given[i], fitsOwnLine)
                                                 : FittingForm(given[i], fitsBroken);
        if (i > 0) {
            laid.text.append(L"\r\n");
            laid.tones.insert(laid.tones.end(), 2, Tone::kPlain);
        }
        laid.text.append(shown.text);
        laid.tones.insert(laid.tones.end(), shown.tones.begin(), shown.tones.end());
    }
    BrokenText broken = BreakLines(dc, laid.text, width, lineCount);
    laid.lines = std::move(broken.lines);
    laid.cutOff = broken.cutOff || laid.text != whole;
    return laid;
}

bool TextLine::IsCutOff() const {
    HWND control = Handle();
    if (control == nullptr) {
        return false;
    }
    const WindowDc dc = WindowDc::Client(control);
    SelectedObject selected(dc.Get(), FontOf(control));
    return LayOut(dc.Get()).cutOff;
}

void TextLine::Paint(HDC dc) {
    HWND control = Handle();
    RECT client{};
    ::GetClientRect(control, &client);
    // In a high-contrast scheme the system's colours, text and background alike; else the
    // parent's background, as it gives it to its static controls.
    const bool highContrast = HighContrast();
    HBRUSH brush = ::GetSysColorBrush(highContrast ? COLOR_WINDOW : COLOR_BTNFACE);
    if (!highContrast) {
        HWND parent = ::GetParent(control);
        if (auto given = reinterpret_cast<HBRUSH>(
                ::SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(control)));
            given != nullptr) {
            brush = given;
        }
    }
    ::FillRect(dc, &client, brush);
    const auto colourOf = [&](Tone tone) -> COLORREF {
        if (highContrast) {
            return ::GetSysColor(COLOR_WINDOWTEXT);
        }
        return RgbOf(tone == Tone::kGood  ? goodColour
                     : tone == Tone::kBad ? badColour
                                          : textColour);
    };

    SelectedObject selected(dc, FontOf(control));
    const Layout laid = LayOut(dc);
    ::SetBkMode(dc, TRANSPARENT);
    const int height = client.bottom - client.top;
    int top = client.top + (height - static_cast<int>(laid.lines.size()) * laid.lineHeight) / 2;
    for (const auto& [start, count] : laid.lines) {
        // One run for each tone, side by side; a run that does not fit ends in "…".
        int left = client.left;
        for (size_t run = start, end = start + count; run < end && left < client.right;) {
            size_t runEnd = run + 1;
            while (runEnd < end && laid.tones[runEnd] == laid.tones[run]) {
                ++runEnd;
            }
            const wchar_t* characters = laid.text.data() + run;
            const int runLength = static_cast<int>(runEnd - run);
            RECT row{left, top, client.right, top + laid.lineHeight};
            ::SetTextColor(dc, colourOf(laid.tones[run]));
            ::DrawTextW(dc, characters, runLength, &row,
                        DT_SINGLELINE | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
            SIZE extent{};
            ::GetTextExtentPoint32W(dc, characters, runLength, &extent);
            left += extent.cx;
            run = runEnd;
        }
        top += laid.lineHeight;
    }
}

std::optional<LRESULT> TextLine::OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = Handle();
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PaintScope paint(control);
            Paint(paint.Get());
            return 0;
        }
        case WM_PRINTCLIENT:
            Paint(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_SETTEXT:
        case WM_SETFONT: {
            const LRESULT result = CallNative(control, message, wParam, lParam);
            ::InvalidateRect(control, nullptr, FALSE);
            if (message == WM_SETTEXT && liveRegion) {
                ReportLiveRegionChange(control);
            }
            return result;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace zandrel::ui
