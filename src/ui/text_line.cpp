#include "ui/text_line.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "ui/text_code_page.h"
#include "ui/unique_ui_handle.h"
#include "ui/window.h"

namespace zandrel::ui {
namespace {

// How many characters of `text` go on a line `width` pixels wide: all when they fit; else up
// to the last blank that fits, or as many characters as fit (at least one, never half of a
// surrogate pair).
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
    const size_t blank = text.substr(0, fitting + 1).rfind(L' ');
    if (blank != std::wstring_view::npos && blank > 0) {
        return blank;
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
    // Owner-drawn, so the native control never paints the text itself (it would in one line).
    return CreateNative(parent, L"STATIC", SS_OWNERDRAW | SS_NOPREFIX, 0, Widen(args.text),
                        args.placement);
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

    const int length = ::GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(
        static_cast<size_t>(std::max(::GetWindowTextW(control, text.data(), length + 1), 0)));
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    SelectedObject selected(
        dc, font != nullptr ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    const int lineHeight = std::max<int>(metrics.tmHeight, 1);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int lineCount = std::max(height / lineHeight, 1);

    std::vector<std::wstring_view> lines;
    std::wstring_view rest = text;
    while (!rest.empty()) {
        const bool last = static_cast<int>(lines.size()) + 1 == lineCount;
        const size_t take = last ? rest.size() : LineLength(dc, rest, width);
        lines.push_back(rest.substr(0, take));
        rest.remove_prefix(take);
        while (!rest.empty() && rest.front() == L' ') {
            rest.remove_prefix(1);
        }
    }
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RgbOf(textColour));
    int top = client.top + (height - static_cast<int>(lines.size()) * lineHeight) / 2;
    for (std::wstring_view line : lines) {
        RECT row{client.left, top, client.right, top + lineHeight};
        ::DrawTextW(dc, line.data(), static_cast<int>(line.size()), &row,
                    DT_SINGLELINE | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
        top += lineHeight;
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
            return result;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace zandrel::ui
