#include "ui/text_line.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "ui/accessible_name.h"
#include "ui/text_code_page.h"
#include "ui/unique_ui_handle.h"
#include "ui/window.h"

namespace zandrel::ui {
namespace {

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

}  // namespace

bool TextLine::Create(Window& parent, const CreateArgs& args) {
    textColour = args.textColour;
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

TextLine::Layout TextLine::LayOut(HDC dc) const {
    HWND control = Handle();
    Layout laid;
    ::GetClientRect(control, &laid.client);
    const int length = ::GetWindowTextLengthW(control);
    laid.text.assign(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
    laid.text.resize(
        static_cast<size_t>(std::max(::GetWindowTextW(control, laid.text.data(), length + 1), 0)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    laid.lineHeight = std::max<int>(metrics.tmHeight, 1);
    const int width = laid.client.right - laid.client.left;
    const int lineCount =
        std::max(static_cast<int>(laid.client.bottom - laid.client.top) / laid.lineHeight, 1);

    // Lines of their own (CR LF between them): each one line, cut short with "…".
    if (laid.text.find(L"\r\n") != std::wstring::npos) {
        std::wstring_view rest = laid.text;
        while (static_cast<int>(laid.lines.size()) < lineCount) {
            const size_t end = rest.find(L"\r\n");
            const std::wstring_view line = rest.substr(0, end);
            laid.cutOff = laid.cutOff || LineLength(dc, line, width) < line.size();
            laid.lines.emplace_back(static_cast<size_t>(line.data() - laid.text.data()),
                                    line.size());
            if (end == std::wstring_view::npos) {
                return laid;
            }
            rest.remove_prefix(end + 2);
        }
        laid.cutOff = true;
        return laid;
    }
    std::wstring_view rest = laid.text;
    while (!rest.empty()) {
        const bool last = static_cast<int>(laid.lines.size()) + 1 == lineCount;
        const size_t take = last ? rest.size() : LineLength(dc, rest, width);
        if (last) {
            laid.cutOff = LineLength(dc, rest, width) < rest.size();
        }
        laid.lines.emplace_back(static_cast<size_t>(rest.data() - laid.text.data()), take);
        rest.remove_prefix(take);
        while (!rest.empty() && rest.front() == L' ') {
            rest.remove_prefix(1);
        }
    }
    return laid;
}

bool TextLine::IsCutOff() const {
    HWND control = Handle();
    if (control == nullptr) {
        return false;
    }
    const WindowDc dc = WindowDc::Client(control);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    SelectedObject selected(dc.Get(), font != nullptr ? static_cast<HGDIOBJ>(font)
                                                      : ::GetStockObject(DEFAULT_GUI_FONT));
    return LayOut(dc.Get()).cutOff;
}

void TextLine::Paint(HDC dc) {
    HWND control = Handle();
    RECT client{};
    ::GetClientRect(control, &client);
    // The parent's background, as it gives it to its static controls.
    HWND parent = ::GetParent(control);
    auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(parent, WM_CTLCOLORSTATIC,
                                                         reinterpret_cast<WPARAM>(dc),
                                                         reinterpret_cast<LPARAM>(control)));
    ::FillRect(dc, &client, brush != nullptr ? brush : ::GetSysColorBrush(COLOR_BTNFACE));

    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    SelectedObject selected(
        dc, font != nullptr ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    const Layout laid = LayOut(dc);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RgbOf(textColour));
    const int height = client.bottom - client.top;
    int top = client.top + (height - static_cast<int>(laid.lines.size()) * laid.lineHeight) / 2;
    for (const auto& [start, count] : laid.lines) {
        RECT row{client.left, top, client.right, top + laid.lineHeight};
        ::DrawTextW(dc, laid.text.data() + start, static_cast<int>(count), &row,
                    DT_SINGLELINE | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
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
