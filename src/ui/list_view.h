#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/accessible_name.h"
#include "ui/colour.h"
#include "ui/control.h"
#include "ui/unique_ui_handle.h"

// A native list view in report mode with single selection. Rows are numbered from 1. The
// columns keep the widths the program gives them: the header's dividers cannot be dragged
// or double-clicked.
namespace zandrel::ui {

class ListView final : public Control {
  public:
    ListView() = default;
    // The list goes while its header's hook still exists.
    ~ListView() override { Destroy(); }

    // The skin's colours of the list, its rows and its column header. In a high-contrast scheme
    // they take the system's instead: window and window text, the highlight for the selection
    // with the focus, button face and button text for the selection without it and the header.
    struct CreateArgs {
        Placement placement;
        Argb textColour = MakeArgb(0);
        Argb backgroundColour = MakeArgb(0xFFFFFF);
        // The selected row's colours while the list has the focus: white on a blue that
        // gives its texts (the figures and their mark included) 6.1:1.
        Argb selectionColour = MakeArgb(RGB(0x00, 0x63, 0xB1));
        Argb selectionTextColour = MakeArgb(RGB(0xFF, 0xFF, 0xFF));
        // The selected row's background while the list does not have the focus (its text
        // keeps `textColour`).
        Argb unfocusedSelectionColour = MakeArgb(RGB(0xCC, 0xE8, 0xFF));
    };

    // Raised when the right mouse button is released over the list (rows, the empty part
    // below them, or the column header), with WM_RBUTTONUP as the code and the screen point of
    // the release in lParam. A right click changes neither the selection nor the focus.
    EventHandler onRightButtonUp;
    // Raised when Enter is pressed in the list (not again while the key is held down).
    EventHandler onEnter;
    // Raised when a row is double-clicked, once the row is selected, with NM_DBLCLK as the
    // code and the row (from 1) in wParam. A double click below the rows raises nothing.
    EventHandler onRowDoubleClick;
    // Raised for the context-menu key or Shift+F10 in the list, with WM_CONTEXTMENU as the
    // code and, in lParam, the screen point where a menu for the selected row belongs: below
    // the row, at the start of its text (the row is scrolled into view first). Without a
    // selection the focused row, then the top row, and without rows the list's corner.
    EventHandler onContextMenuKey;

    bool Create(Window& parent, const CreateArgs& args);

    // Adds a column `width` pixels wide at 96 DPI at `position` (0: at the end, otherwise
    // before the position-th column, counted from 1). Returns the new column's number from 1,
    // or 0 when none was added.
    int AddColumn(std::string_view title, int width, int position = 0);
    // Adds a column of figures at the end, as AddColumn does, with a right-aligned format. Its
    // cells are drawn right-aligned, and a cell whose text ends in `mark` (for instance
    // " ★") has the mark drawn in a slot of its own at the right, the rest of the text ending
    // where the slot begins: the figures' units line up whether a row has the mark or not.
    // The cells' texts stay as they are set. One such column per list.
    int AddFiguresColumn(std::string_view title, int width, std::string_view mark);
    // Adds a row at `position` (0: at the end, otherwise before row `position`) with `text`
    // in its first cell. Returns the new row's number from 1, or 0.
    int AddRow(std::string_view text, int position = 0);
    // Adds a row at the end for each of `texts`, with the text in its first cell; the list lays
    // itself out and draws once, when all are in.
    void AddRows(const std::vector<std::string_view>& texts);
    // Removes every row; the bold row and the marked row go with them (both become 0).
    void DeleteAllRows();
    // Replaces the text of the cell at `row` (from 1) and `column` (from 1). False when
    // there is no such cell.
    bool SetCellText(int row, int column, std::string_view text);
    // Selects row `row` (from 1) and scrolls it into view; 0 clears the selection.
    void SelectRow(int row);
    // Scrolls the list just enough that row `row` (from 1) is wholly in view; the selection
    // stays as it is.
    void ScrollRowIntoView(int row);
    // The row at the top of the view (from 1); 0 without rows.
    [[nodiscard]] int TopRow() const;
    // The cell under `clientPoint` (the list's client coordinates): its row and column from
    // 1, and its rectangle; nullopt below the rows or outside the list.
    struct Cell {
        int row = 0;
        int column = 0;
        RECT bounds{};
    };
    [[nodiscard]] std::optional<Cell> CellAt(POINT clientPoint) const;
    // True when the text of the cell at `row` and `column` (from 1) is wider than the room
    // its column leaves for it, so that the list cuts it off.
    [[nodiscard]] bool IsCellCutOff(int row, int column) const;
    // Draws row `row` (from 1) in a bold face of the list's font; 0: no row.
    void SetBoldRow(int row);
    [[nodiscard]] int BoldRow() const { return boldRow; }
    // Draws a check mark (✓) in row `row` (from 1), in the narrow space before the first
    // cell's text that every row has; 0: no row. Only the drawing changes, never a text.
    void SetMarkedRow(int row);
    [[nodiscard]] int MarkedRow() const { return markedRow; }
    // The accessible description that screen readers read with the marked row's name, since
    // they cannot see the mark (code page 936); none until set.
    void SetMarkDescription(std::string_view text) { markDescription.SetText(Handle(), text); }
    // Makes column `column` (from 1) as wide as the other columns leave of the client area,
    // so the columns fill it exactly and no horizontal scroll bar appears. Call it again when
    // the rows change: a vertical scroll bar takes width.
    void FillWidthWithColumn(int column);
    // Redraws the whole list.
    void Redraw() const;
    // While held, the list takes no mouse button, wheel or key input (its scroll bar's and its
    // column header's included): its selection and its view stay as they are, and it neither
    // takes the focus nor raises its events; the program's own calls still change it. Off at
    // creation.
    void HoldInput(bool held) { inputHeld = held; }

    [[nodiscard]] int RowCount() const;
    // The selected row from 1; 0 when no row is selected.
    [[nodiscard]] int SelectedRow() const;
    // The text of the cell at `row` (from 1) and `column` (from 1); empty when there is none.
    [[nodiscard]] std::string CellText(int row, int column = 1) const;

    std::optional<LRESULT> OnReflected(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSchemeChanged() override { ApplyColours(); }

  private:
    std::optional<LRESULT> OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    [[nodiscard]] bool HandlesEnter() const override { return static_cast<bool>(onEnter); }
    // AddColumn with the column's format (LVCFMT_LEFT, LVCFMT_RIGHT).
    int InsertColumn(std::string_view title, int width, int position, int format);
    // The font of the cells of `row`: the bold face for the bold row, made again when the
    // list's font changes; the list's font otherwise.
    [[nodiscard]] HFONT RowFont(int row) const;
    void OnDpiApplied(UINT newDpi) override;
    // Gives the rows their height at the list's DPI, and every row the row mark's space
    // before its first cell.
    void ApplyRowHeight();
    // The header's height for a list `height` pixels high: what whole rows leave of it.
    [[nodiscard]] int HeaderHeight(int height) const;
    // Gives the list its text and background colours of the scheme in force.
    void ApplyColours();
    // The colours `row` is drawn in now: plain, selected with the focus or without it.
    struct RowColours {
        COLORREF text = 0;
        COLORREF background = 0;
        bool selected = false;
    };
    [[nodiscard]] RowColours ColoursOf(int row) const;
    // The column header, drawn in the list's colours rather than the system's or the visual
    // style's, whose background need not suit the list's text colour.
    LRESULT OnHeaderCustomDraw(const NMCUSTOMDRAW& draw) const;
    void PaintHeaderItem(HDC dc, int index, const RECT& bounds) const;
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw);
    // The look of `row` for the custom draw (font, colours of the selection).
    LRESULT ApplyRowLook(NMLVCUSTOMDRAW& draw, int row);
    // Draws the figures column's cell of `row` with its figure and mark aligned.
    void DrawFiguresCell(HDC dc, int row) const;
    // The width of the figures column's mark in the bold face of the list's font.
    [[nodiscard]] int StarSlot(HDC dc) const;
    // The mark's colour in `row` on `under`, the colour the list drew in the mark's space.
    [[nodiscard]] COLORREF MarkColourOn(int row, COLORREF under) const;
    // Draws the mark over the row of `draw` once the list has drawn it.
    void DrawRowMark(const NMLVCUSTOMDRAW& draw) const;
    // The width that the mark's space takes from the first column.
    [[nodiscard]] int MarkSlotWidth() const;
    // Raises onRightButtonUp for the release of the right button that is being handled.
    void RaiseRightButtonUp() const;
    // Where a menu for the selected row opens, in screen coordinates.
    [[nodiscard]] POINT MenuPoint() const;

    // The header answers the right button itself; it is watched so that a release over the
    // column title counts as a release over the list.
    class HeaderHook : public ProcedureHook {
      public:
        explicit HeaderHook(const ListView& owner) : list(owner) {}
        bool Watch(HWND header) { return Install(header); }

      private:
        LRESULT OnHookedMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
        const ListView& list;
    };
    HeaderHook headerHook{*this};

    std::vector<int> columnWidths;  // at 96 DPI, in column order
    int fillColumn = 0;             // the column that FillWidthWithColumn widened last, from 1
    int boldRow = 0;
    int figuresColumn = 0;      // from 1; 0: none
    std::wstring figuresMark;   // drawn in its slot
    bool figuresShown = false;  // a cell of the figures column has had a text
    int markedRow = 0;
    RowDescription markDescription;  // on the marked row while it exists
    bool inputHeld = false;
    // The skin's colours, as given at creation.
    COLORREF textColour = 0;
    COLORREF backgroundColour = 0;
    COLORREF selectionColour = 0;
    COLORREF selectionTextColour = 0;
    COLORREF unfocusedSelectionColour = 0;
    // An empty image list whose image size sets the rows' height and the row mark's space.
    UniqueImageList rowSpacer;
    mutable int starSlot = 0;                // the figures column's mark's width in the bold face
    mutable HFONT starSlotSource = nullptr;  // not owned: the list's font it was measured for
    mutable UniqueFont boldFont;
    mutable HFONT boldFontSource = nullptr;  // not owned: the font that boldFont was made from
};

}  // namespace zandrel::ui
