// The check mark of the region list: a narrow space before every row's first cell (so the
// names stay aligned whether a row is marked or not) and a ✓ drawn in it for one row, over
// whatever the list drew there (plain, selected with or without the focus, bold), in a colour
// that stands out on it.
#include "ui/list_view.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/colour_scheme.h"

namespace zandrel::ui {
namespace {

// The mark's own colour, a green that stands out on the list's white and on the tint of a
// selection without the focus.
constexpr COLORREF kMarkColour = RGB(0x1E, 0x8C, 0x3A);

}  // namespace

COLORREF ListView::MarkColourOn(int row, COLORREF under) const {
    // The selection's text colour on the selection's colour; the mark's own colour (the
    // window text in a high-contrast scheme) on anything else.
    const RowColours colours = ColoursOf(row);
    return colours.selected && under == colours.background
               ? colours.text
               : SchemeColour(kMarkColour, COLOR_WINDOWTEXT);
}

int ListView::MarkSlotWidth() const {
    int width = 0;
    int height = 0;
    return rowSpacer && ImageList_GetIconSize(rowSpacer.Get(), &width, &height) ? width : 0;
}

void ListView::SetMarkedRow(int row) {
    const int old = markedRow;
    markedRow = row;
    markDescription.Follow(Handle(), markedRow, RowCount());
    for (int changed : {old, row}) {
        if (changed >= 1 && changed <= RowCount()) {
            ListView_RedrawItems(Handle(), changed - 1, changed - 1);
        }
    }
}

void ListView::DrawRowMark(const NMLVCUSTOMDRAW& draw) const {
    HWND list = Handle();
    const int index = static_cast<int>(draw.nmcd.dwItemSpec);
    RECT slot{};
    RECT bounds{};
    if (!ListView_GetItemRect(list, index, &slot, LVIR_ICON) ||
        !ListView_GetItemRect(list, index, &bounds, LVIR_BOUNDS)) {
        return;
    }
    // The colour goes by what the list drew under the mark (read where no stroke goes), not by
    // the row's state: the list may leave this space out of the row's selection colour (under Wine
    // it stays the list's white in every state), where the selection's text colour would vanish.
    COLORREF under = ::GetPixel(draw.nmcd.hdc, slot.left + 1, bounds.top + 1);
    if (under == CLR_INVALID) {
        under = ListView_GetBkColor(list);
    }
    const COLORREF colour = MarkColourOn(index + 1, under);
    // A check of two strokes in the middle of the space, as thick as the DPI allows.
    const int width = std::max<int>(slot.right - slot.left, 1);
    const int size =
        std::min(width - Scale(3), static_cast<int>(bounds.bottom - bounds.top) - Scale(4));
    if (size < 4) {
        return;
    }
    const int left = slot.left + (width - size) / 2;
    const int top = bounds.top + (bounds.bottom - bounds.top - size) / 2;
    const POINT stroke[] = {{left, top + size / 2},
                            {left + size / 3, top + size - size / 6},
                            {left + size, top + size / 6}};
    const UniquePen pen(::CreatePen(PS_SOLID, std::max(Scale(2), 1), colour));
    if (!pen) {
        return;
    }
    SelectedObject selected(draw.nmcd.hdc, pen.Get());
    ::Polyline(draw.nmcd.hdc, stroke, 3);
}

}  // namespace zandrel::ui
