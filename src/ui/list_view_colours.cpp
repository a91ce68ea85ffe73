// The colours of the region list: the skin's (each text on a background of the skin's), or in
// a high-contrast scheme the system's, for the rows, the selection and the column header,
// which the list draws itself so that its text never lands on a background of another source.
#include "ui/list_view.h"

#include <commctrl.h>

#include <iterator>

#include "ui/colour_scheme.h"
#include "ui/unique_ui_handle.h"

namespace zandrel::ui {
namespace {

// The header's lines (below it and between its columns): a light grey on the list's white.
constexpr COLORREF kHeaderLineColour = RGB(0xD9, 0xD9, 0xD9);
// The space left and right of a column title, at 96 DPI, as in the cells below it.
constexpr int kTitleMargin = 6;

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
    const UniqueBrush brush(::CreateSolidBrush(colour));
    ::FillRect(dc, &rect, brush.Get());
}

}  // namespace

void ListView::ApplyColours() {
    HWND list = Handle();
    const COLORREF background = SchemeColour(backgroundColour, COLOR_WINDOW);
    ListView_SetTextColor(list, SchemeColour(textColour, COLOR_WINDOWTEXT));
    ListView_SetBkColor(list, background);
    ListView_SetTextBkColor(list, background);
}

ListView::RowColours ListView::ColoursOf(int row) const {
    HWND list = Handle();
    if (!(ListView_GetItemState(list, row - 1, LVIS_SELECTED) & LVIS_SELECTED)) {
        return {SchemeColour(textColour, COLOR_WINDOWTEXT),
                SchemeColour(backgroundColour, COLOR_WINDOW), false};
    }
    if (::GetFocus() == list) {
        return {SchemeColour(selectionTextColour, COLOR_HIGHLIGHTTEXT),
                SchemeColour(selectionColour, COLOR_HIGHLIGHT), true};
    }
    return {SchemeColour(textColour, COLOR_BTNTEXT),
            SchemeColour(unfocusedSelectionColour, COLOR_BTNFACE), true};
}

LRESULT ListView::OnHeaderCustomDraw(const NMCUSTOMDRAW& draw) const {
    switch (draw.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT:
            PaintHeaderItem(draw.hdc, static_cast<int>(draw.dwItemSpec), draw.rc);
            return CDRF_SKIPDEFAULT;
        case CDDS_POSTPAINT: {
            // The part right of the last column, which the header fills with its own
            // background.
            HWND header = draw.hdr.hwndFrom;
            RECT rest = draw.rc;
            RECT last{};
            const int count = Header_GetItemCount(header);
            if (count > 0 && Header_GetItemRect(header, count - 1, &last)) {
                rest.left = last.right;
            }
            if (rest.left < rest.right) {
                PaintHeaderItem(draw.hdc, -1, rest);
            }
            return CDRF_DODEFAULT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

void ListView::PaintHeaderItem(HDC dc, int index, const RECT& bounds) const {
    // The list's own colours, as its plain rows have them; the button face and its text in a
    // high-contrast scheme, as the system draws a header there.
    Fill(dc, bounds, SchemeColour(backgroundColour, COLOR_BTNFACE));
    const COLORREF line = SchemeColour(kHeaderLineColour, COLOR_GRAYTEXT);
    Fill(dc, RECT{bounds.left, bounds.bottom - 1, bounds.right, bounds.bottom}, line);
    if (index < 0) {
        return;
    }
    Fill(dc, RECT{bounds.right - 1, bounds.top, bounds.right, bounds.bottom - 1}, line);

    wchar_t title[64] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = title;
    item.cchTextMax = static_cast<int>(std::size(title));
    if (!Header_GetItem(ListView_GetHeader(Handle()), index, &item)) {
        return;
    }
    const int margin = Scale(kTitleMargin);
    RECT text{bounds.left + margin, bounds.top, bounds.right - margin, bounds.bottom - 1};
    const UINT align = (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT : DT_LEFT;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, SchemeColour(textColour, COLOR_BTNTEXT));
    ::DrawTextW(dc, title, -1, &text,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | align);
}

}  // namespace zandrel::ui
