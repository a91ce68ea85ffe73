#include "ui/list_view.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/text_code_page.h"
#include "ui/window.h"

namespace zandrel::ui {
namespace {

// The space the list view leaves on each side of a cell's text, at 96 DPI.
constexpr int kCellTextMargin = 6;
// Row and header heights at 96 DPI. The list's own rectangle is the layout's: 12 rows of 16
// and a header of 17 fill its 209 pixels exactly. At other DPIs the rows scale and the header
// takes what whole rows leave (a pixel either way of its scaled height), so that no row is
// ever cut at the bottom and every scroll ends on whole rows.
constexpr int kRowHeight = 16;
constexpr int kHeaderHeight = 17;
// The row mark's space before every row's first cell at 96 DPI: wide enough for a check mark
// of the list's text size.
constexpr int kRowMarkWidth = 14;

bool IsHeaderSizing(UINT code) {
    return code == HDN_BEGINTRACKW || code == HDN_BEGINTRACKA || code == HDN_DIVIDERDBLCLICKW ||
           code == HDN_DIVIDERDBLCLICKA;
}

// The messages through which the user changes the list's selection or view: the mouse's
// buttons over the rows and the scroll bars, the wheel, the keys (arrows, type-ahead) and the
// menu key. Tab, Esc and the window's key commands are taken before the list sees them.
bool IsUserInput(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
        case WM_XBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
        case WM_KEYDOWN:
        case WM_CHAR:
        case WM_CONTEXTMENU:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool ListView::Create(Window& parent, const CreateArgs& args) {
    // The list shares its image list: the row spacer is this object's.
    const DWORD style = WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                        LVS_NOSORTHEADER | LVS_SHAREIMAGELISTS;
    // No border: the panel behind frames the list.
    if (!CreateNative(parent, WC_LISTVIEWW, style, 0, L"", args.placement)) {
        return false;
    }
    HWND list = Handle();
    textColour = RgbOf(args.textColour);
    backgroundColour = RgbOf(args.backgroundColour);
    selectionColour = RgbOf(args.selectionColour);
    selectionTextColour = RgbOf(args.selectionTextColour);
    unfocusedSelectionColour = RgbOf(args.unfocusedSelectionColour);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    ApplyColours();
    if (HWND header = ListView_GetHeader(list)) {
        headerHook.Watch(header);
    }
    ApplyRowHeight();
    return true;
}

void ListView::ApplyRowHeight() {
    // A row is as high as the small images plus one pixel (or as the font's line, when that
    // is higher); the images' width is the space of the row mark before every first cell.
    // The list holds no image, so nothing is ever drawn of it.
    UniqueImageList spacer(
        ::ImageList_Create(Scale(kRowMarkWidth), Scale(kRowHeight) - 1, ILC_COLOR32, 0, 0));
    if (!spacer) {
        return;
    }
    ListView_SetImageList(Handle(), spacer.Get(), LVSIL_SMALL);
    rowSpacer = std::move(spacer);  // the old one goes once the list holds the new one
}

int ListView::HeaderHeight(int height) const {
    const int row = Scale(kRowHeight);
    const int header = Scale(kHeaderHeight);
    const int rows = (height - header + row / 2) / row;
    return rows >= 1 ? height - rows * row : header;
}

int ListView::AddColumn(std::string_view title, int width, int position) {
    return InsertColumn(title, width, position, LVCFMT_LEFT);
}

int ListView::InsertColumn(std::string_view title, int width, int position, int format) {
    HWND list = Handle();
    HWND header = ListView_GetHeader(list);
    const int count = header != nullptr ? Header_GetItemCount(header) : 0;
    const int index = position <= 0 || position > count ? count : position - 1;
    std::wstring text = Widen(title);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = format;
    column.cx = Scale(width);
    column.pszText = text.data();
    const LRESULT made = ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(&column));
    if (made < 0) {
        return 0;
    }
    const auto at = std::min(static_cast<size_t>(made), columnWidths.size());
    columnWidths.insert(columnWidths.begin() + static_cast<std::ptrdiff_t>(at), width);
    return static_cast<int>(made) + 1;
}

int ListView::AddFiguresColumn(std::string_view title, int width, std::string_view mark) {
    const int column = InsertColumn(title, width, 0, LVCFMT_RIGHT);
    if (column == 0) {
        return 0;
    }
    figuresColumn = column;
    figuresMark = Widen(mark);
    return column;
}

void ListView::OnDpiApplied(UINT) {
    ApplyRowHeight();
    for (size_t column = 0; column < columnWidths.size(); ++column) {
        ListView_SetColumnWidth(Handle(), static_cast<int>(column), Scale(columnWidths[column]));
    }
    if (fillColumn != 0) {
        FillWidthWithColumn(fillColumn);
    }
}

int ListView::AddRow(std::string_view text, int position) {
    HWND list = Handle();
    const int count = RowCount();
    const int index = position <= 0 || position > count ? count : position - 1;
    std::wstring wide = Widen(text);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = wide.data();
    const LRESULT made = ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    markDescription.Follow(list, markedRow, RowCount());
    return made < 0 ? 0 : static_cast<int>(made) + 1;
}

void ListView::AddRows(const std::vector<std::string_view>& texts) {
    HWND list = Handle();
    if (list == nullptr || texts.empty()) {
        return;
    }
    // Without drawing the list neither moves its header nor invalidates each new row, each a trip
    // to the window server under Wine; the rows go straight to the list's own procedure, since
    // nothing of the kit acts on an insertion.
    CallNative(list, WM_SETREDRAW, FALSE, 0);
    const int count = RowCount();
    CallNative(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(count) + texts.size(), 0);
    int index = count;
    for (std::string_view text : texts) {
        std::wstring wide = Widen(text);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = index++;
        item.pszText = wide.data();
        CallNative(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    CallNative(list, WM_SETREDRAW, TRUE, 0);
    markDescription.Follow(list, markedRow, RowCount());
}

void ListView::DeleteAllRows() {
    if (Handle() != nullptr) {
        ListView_DeleteAllItems(Handle());
    }
    // Both belonged to the rows that went: the rows that come have neither until they are set.
    boldRow = 0;
    markedRow = 0;
    markDescription.Follow(Handle(), markedRow, RowCount());
}

bool ListView::SetCellText(int row, int column, std::string_view text) {
    if (Handle() == nullptr || row < 1 || row > RowCount() || column < 1) {
        return false;
    }
    std::wstring wide = Widen(text);
    figuresShown = figuresShown || (column == figuresColumn && !wide.empty());
    LVITEMW item{};
    item.iSubItem = column - 1;
    item.pszText = wide.data();
    return ::SendMessageW(Handle(), LVM_SETITEMTEXTW, static_cast<WPARAM>(row - 1),
                          reinterpret_cast<LPARAM>(&item)) != FALSE;
}

void ListView::SelectRow(int row) {
    if (Handle() == nullptr) {
        return;
    }
    ListView_SetItemState(Handle(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row >= 1 && row <= RowCount()) {
        ListView_SetItemState(Handle(), row - 1, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(Handle(), row - 1, FALSE);
    }
}

void ListView::ScrollRowIntoView(int row) {
    if (Handle() != nullptr && row >= 1 && row <= RowCount()) {
        ListView_EnsureVisible(Handle(), row - 1, FALSE);
    }
}

int ListView::TopRow() const {
    return RowCount() > 0 ? ListView_GetTopIndex(Handle()) + 1 : 0;
}

std::optional<ListView::Cell> ListView::CellAt(POINT clientPoint) const {
    if (Handle() == nullptr) {
        return std::nullopt;
    }
    LVHITTESTINFO hit{};
    hit.pt = clientPoint;
    if (ListView_SubItemHitTest(Handle(), &hit) < 0 || hit.iItem < 0 ||
        !(hit.flags & LVHT_ONITEM)) {
        return std::nullopt;
    }
    Cell cell{hit.iItem + 1, hit.iSubItem + 1, {}};
    ListView_GetSubItemRect(Handle(), hit.iItem, hit.iSubItem, LVIR_BOUNDS, &cell.bounds);
    if (hit.iSubItem == 0) {
        // The first cell's bounds are the whole row's.
        cell.bounds.right = cell.bounds.left + ListView_GetColumnWidth(Handle(), 0);
    }
    return cell;
}

bool ListView::IsCellCutOff(int row, int column) const {
    const std::wstring text = Widen(CellText(row, column));
    if (text.empty()) {
        return false;
    }
    const WindowDc dc = WindowDc::Client(Handle());
    SelectedObject font(dc.Get(), RowFont(row));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &extent);
    const int room = ListView_GetColumnWidth(Handle(), column - 1) - 2 * Scale(kCellTextMargin) -
                     (column == 1 ? MarkSlotWidth() : 0);
    return extent.cx > room;
}

void ListView::SetBoldRow(int row) {
    const int old = boldRow;
    boldRow = row;
    for (int changed : {old, row}) {
        if (changed >= 1 && changed <= RowCount()) {
            ListView_RedrawItems(Handle(), changed - 1, changed - 1);
        }
    }
}

void ListView::FillWidthWithColumn(int column) {
    HWND list = Handle();
    HWND header = list != nullptr ? ListView_GetHeader(list) : nullptr;
    const int count = header != nullptr ? Header_GetItemCount(header) : 0;
    if (column < 1 || column > count) {
        return;
    }
    fillColumn = column;
    RECT client{};
    ::GetClientRect(list, &client);
    int others = 0;
    for (int index = 0; index < count; ++index) {
        if (index != column - 1) {
            others += ListView_GetColumnWidth(list, index);
        }
    }
    ListView_SetColumnWidth(list, column - 1, std::max(0, static_cast<int>(client.right) - others));
}

HFONT ListView::RowFont(int row) const {
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(Handle(), WM_GETFONT, 0, 0));
    if (font == nullptr) {
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    }
    if (row != boldRow || row == 0) {
        return font;
    }
    if (!boldFont || boldFontSource != font) {
        LOGFONTW face{};
        ::GetObjectW(font, sizeof face, &face);
        face.lfWeight = FW_BOLD;
        boldFont.Reset(::CreateFontIndirectW(&face));
        boldFontSource = font;
    }
    return boldFont ? boldFont.Get() : font;
}

LRESULT ListView::OnCustomDraw(NMLVCUSTOMDRAW& draw) {
    const DWORD stage = draw.nmcd.dwDrawStage;
    if (stage == CDDS_PREPAINT) {
        // Rows are drawn one by one only where one needs it: the others cost nothing extra.
        return boldRow != 0 || markedRow != 0 || SelectedRow() != 0 || figuresShown
                   ? CDRF_NOTIFYITEMDRAW
                   : CDRF_DODEFAULT;
    }
    if (stage == CDDS_ITEMPOSTPAINT) {
        DrawRowMark(draw);
        return CDRF_DODEFAULT;
    }
    const int row = static_cast<int>(draw.nmcd.dwItemSpec) + 1;
    if (stage == CDDS_ITEMPREPAINT) {
        const LRESULT look = ApplyRowLook(draw, row);
        return figuresShown ? look | CDRF_NOTIFYSUBITEMDRAW : look;
    }
    if (stage == (CDDS_SUBITEM | CDDS_ITEMPREPAINT)) {
        if (draw.iSubItem == figuresColumn - 1) {
            DrawFiguresCell(draw.nmcd.hdc, row);
            return CDRF_SKIPDEFAULT;
        }
        // Each cell is drawn with the row's look of its own.
        return ApplyRowLook(draw, row);
    }
    return CDRF_DODEFAULT;
}

LRESULT ListView::ApplyRowLook(NMLVCUSTOMDRAW& draw, int row) {
    LRESULT result = CDRF_DODEFAULT;
    // The list would draw its selection in the system's highlight with the focus and in a grey
    // close to white without it: the row is drawn as a plain one in the selection colours of
    // the scheme instead. The focus rectangle stays while the list has the focus.
    if (const RowColours colours = ColoursOf(row); colours.selected) {
        const bool focused = ::GetFocus() == Handle();
        draw.nmcd.uItemState &=
            ~static_cast<UINT>(focused ? CDIS_SELECTED : CDIS_SELECTED | CDIS_FOCUS);
        draw.clrText = colours.text;
        draw.clrTextBk = colours.background;
        result = CDRF_NEWFONT;
    }
    if (row == boldRow) {
        ::SelectObject(draw.nmcd.hdc, RowFont(row));
        result = CDRF_NEWFONT;
    }
    if (row == markedRow) {
        result |= CDRF_NOTIFYPOSTPAINT;
    }
    return result;
}

void ListView::DrawFiguresCell(HDC dc, int row) const {
    HWND list = Handle();
    RECT cell{};
    if (!ListView_GetSubItemRect(list, row - 1, figuresColumn - 1, LVIR_BOUNDS, &cell)) {
        return;
    }
    // The row's colours, as the list draws its other cells.
    const RowColours colours = ColoursOf(row);
    const UniqueBrush fill(::CreateSolidBrush(colours.background));
    ::FillRect(dc, &cell, fill.Get());

    std::wstring figure = Widen(CellText(row, figuresColumn));
    const bool marked =
        !figuresMark.empty() && figure.size() >= figuresMark.size() &&
        figure.compare(figure.size() - figuresMark.size(), figuresMark.size(), figuresMark) == 0;
    if (marked) {
        figure.resize(figure.size() - figuresMark.size());
    }
    // The mark's slot is as wide as the mark in the bold face, whichever row is bold, so that
    // the figures end in one place in every row.
    const SelectedObject font(dc, RowFont(row));
    const int slot = StarSlot(dc);
    const int margin = Scale(kCellTextMargin);
    RECT figureRect{cell.left + margin, cell.top, cell.right - margin - slot, cell.bottom};
    RECT markRect{cell.right - margin - slot, cell.top, cell.right - margin, cell.bottom};
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colours.text);
    constexpr UINT kFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_RIGHT;
    ::DrawTextW(dc, figure.c_str(), static_cast<int>(figure.size()), &figureRect,
                kFormat | DT_END_ELLIPSIS);
    if (marked) {
        ::DrawTextW(dc, figuresMark.c_str(), static_cast<int>(figuresMark.size()), &markRect,
                    kFormat);
    }
}

int ListView::StarSlot(HDC dc) const {
    HFONT listFont = reinterpret_cast<HFONT>(::SendMessageW(Handle(), WM_GETFONT, 0, 0));
    if (figuresMark.empty() || (starSlot != 0 && starSlotSource == listFont)) {
        return starSlot;
    }
    LOGFONTW face{};
    ::GetObjectW(listFont != nullptr ? listFont : ::GetStockObject(DEFAULT_GUI_FONT), sizeof face,
                 &face);
    face.lfWeight = FW_BOLD;
    const UniqueFont bold(::CreateFontIndirectW(&face));
    if (!bold) {
        return starSlot;
    }
    const SelectedObject measured(dc, bold.Get());
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, figuresMark.c_str(), static_cast<int>(figuresMark.size()), &extent);
    starSlot = extent.cx;
    starSlotSource = listFont;
    return starSlot;
}

void ListView::Redraw() const {
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

int ListView::RowCount() const {
    return Handle() != nullptr ? ListView_GetItemCount(Handle()) : 0;
}

int ListView::SelectedRow() const {
    if (Handle() == nullptr) {
        return 0;
    }
    const int index = ListView_GetNextItem(Handle(), -1, LVNI_SELECTED);
    return index < 0 ? 0 : index + 1;
}

std::string ListView::CellText(int row, int column) const {
    if (Handle() == nullptr || row < 1 || row > RowCount() || column < 1) {
        return {};
    }
    // LVM_GETITEMTEXT gives no length: grow the buffer until the text fits with room left.
    std::wstring buffer(256, L'\0');
    for (;;) {
        LVITEMW item{};
        item.iSubItem = column - 1;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(buffer.size());
        const LRESULT length =
            ::SendMessageW(Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row - 1),
                           reinterpret_cast<LPARAM>(&item));
        if (length < static_cast<LRESULT>(buffer.size()) - 1) {
            buffer.resize(static_cast<size_t>(length));
            return Narrow(buffer);
        }
        buffer.assign(buffer.size() * 2, L'\0');
    }
}

std::optional<LRESULT> ListView::OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (inputHeld && IsUserInput(message)) {
        return 0;
    }
    switch (message) {
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            // The list would select the row under the mouse (and take the focus): the right
            // button opens the menu of the list as a whole, and a launch after it must take the
            // row the user chose, so neither the selection nor the focus moves.
            return 0;
        case WM_RBUTTONUP:
            RaiseRightButtonUp();
            return 0;
        case WM_KEYDOWN:
            if (wParam != VK_RETURN) {
                return std::nullopt;
            }
            // Bit 30: the key was down already (auto-repeat); a held key launches once.
            if (!(lParam & (1L << 30)) && onEnter) {
                // A copy: the handler may end the program or replace itself.
                EventHandler handler = onEnter;
                handler(ControlEvent{Handle(), WM_KEYDOWN, wParam, lParam});
            }
            return 0;
        case WM_CHAR:
            // The Enter character would start the list's type-ahead search.
            return wParam == L'\r' ? std::optional<LRESULT>{0} : std::nullopt;
        case WM_NOTIFY: {
            // The header asks its parent, the list, before a divider is dragged (a true answer
            // refuses) and tells it of a double click on one (which would fit the column to
            // its texts): both are kept from the list, so the widths stay.
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (IsHeaderSizing(header->code)) {
                return TRUE;
            }
            if (header->code == static_cast<UINT>(NM_CUSTOMDRAW) &&
                header->hwndFrom == ListView_GetHeader(Handle())) {
                return OnHeaderCustomDraw(*reinterpret_cast<const NMCUSTOMDRAW*>(lParam));
            }
            return std::nullopt;
        }
        case WM_CONTEXTMENU:
            // From the keyboard the point is (-1, -1); the mouse's menu comes with the release
            // of its button.
            if (lParam != -1) {
                return std::nullopt;
            }
            if (onContextMenuKey) {
                const POINT at = MenuPoint();
                EventHandler handler = onContextMenuKey;
                handler(ControlEvent{Handle(), WM_CONTEXTMENU, wParam,
                                     MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y))});
            }
            return 0;
        default:
            return std::nullopt;
    }
}

POINT ListView::MenuPoint() const {
    HWND list = Handle();
    int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    if (row < 0) {
        row = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
    }
    if (row < 0 && RowCount() > 0) {
        row = ListView_GetTopIndex(list);
    }
    POINT at{0, 0};
    RECT bounds{};
    if (row >= 0) {
        ListView_EnsureVisible(list, row, FALSE);
    }
    if (row >= 0 && ListView_GetItemRect(list, row, &bounds, LVIR_LABEL)) {
        at = POINT{bounds.left, bounds.bottom};
    }
    ::ClientToScreen(list, &at);
    return at;
}

void ListView::RaiseRightButtonUp() const {
    if (EventHandler handler = onRightButtonUp) {
        // The point of the release, in screen coordinates whether it came to the rows or to
        // the header.
        handler(ControlEvent{Handle(), WM_RBUTTONUP, 0, static_cast<LPARAM>(::GetMessagePos())});
    }
}

std::optional<LRESULT> ListView::OnReflected(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == static_cast<UINT>(NM_CUSTOMDRAW)) {
            return OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
        }
        if (header->code == static_cast<UINT>(NM_DBLCLK)) {
            const int row = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem + 1;
            if (row >= 1 && row <= RowCount()) {
                SelectRow(row);
                if (EventHandler handler = onRowDoubleClick) {
                    handler(ControlEvent{Handle(), NM_DBLCLK, static_cast<WPARAM>(row), 0});
                }
            }
            return 0;
        }
    }
    (void)wParam;
    return std::nullopt;
}

LRESULT ListView::HeaderHook::OnHookedMessage(HWND window,
                                              UINT message,
                                              WPARAM wParam,
                                              LPARAM lParam) {
    // The header's buttons are the list's input: held with it.
    if (list.inputHeld && IsUserInput(message)) {
        return 0;
    }
    if (message == WM_RBUTTONUP) {
        const LRESULT result = CallNative(window, message, wParam, lParam);
        list.RaiseRightButtonUp();
        return result;
    }
    if (message == WM_CONTEXTMENU) {
        return 0;
    }
    if (message == HDM_LAYOUT) {
        // The list asks where its header goes; the rows start below it.
        const LRESULT result = CallNative(window, message, wParam, lParam);
        auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        if (result != FALSE && layout->prc != nullptr && layout->pwpos != nullptr) {
            const int height = list.HeaderHeight(layout->prc->bottom - layout->pwpos->y);
            layout->pwpos->cy = height;
            layout->prc->top = layout->pwpos->y + height;
        }
        return result;
    }
    if (message == WM_SETCURSOR) {
        // The dividers do not move, so they do not show the sizing cursor.
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
    }
    return CallNative(window, message, wParam, lParam);
}

}  // namespace zandrel::ui
