#pragma once

#include <string>
#include <string_view>

#include "ui/colour.h"
#include "ui/control.h"

// A native list view in report mode with single selection. Rows are numbered from 1.
namespace zandrel::ui {

class ListView final : public Control {
  public:
    struct CreateArgs {
        Placement placement;
        Argb textColour = MakeArgb(0);
        Argb backgroundColour = MakeArgb(0xFFFFFF);
    };

    // Raised when the right mouse button is released over the list (rows, the empty part
    // below them, or the column header).
    EventHandler onRightButtonUp;

    bool Create(Window& parent, const CreateArgs& args);

    // Adds a column at `position` (0: at the end, otherwise before the position-th column,
    // counted from 1). Returns the new column's number from 1, or 0 when none was added.
    int AddColumn(std::string_view title, int width, int position = 0);
    // Adds a row at `position` (0: at the end, otherwise before row `position`) with `text`
    // in its first cell. Returns the new row's number from 1, or 0.
    int AddRow(std::string_view text, int position = 0);
    // Redraws the whole list.
    void Redraw() const;

    [[nodiscard]] int RowCount() const;
    // The selected row from 1; 0 when no row is selected.
    [[nodiscard]] int SelectedRow() const;
    // The text of the cell at `row` (from 1) and `column` (from 1); empty when there is none.
    [[nodiscard]] std::string CellText(int row, int column = 1) const;

    std::optional<LRESULT> OnReflected(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void RaiseRightButtonUp(UINT code, WPARAM wParam, LPARAM lParam) const;
    static LRESULT CALLBACK HeaderProcedure(HWND window,
                                            UINT message,
                                            WPARAM wParam,
                                            LPARAM lParam,
                                            UINT_PTR id,
                                            DWORD_PTR self);
};

}  // namespace zandrel::ui
