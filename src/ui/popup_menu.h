#pragma once

#include <windows.h>

#include <functional>
#include <string_view>
#include <vector>

#include "ui/unique_ui_handle.h"

// A popup menu whose items each call a routine when chosen. The skin pops it up.
namespace zandrel::ui {

class PopupMenu {
  public:
    PopupMenu() = default;
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    // Appends a normal item with `text` (code page 936) that calls `routine` when chosen; the
    // menu itself is made by the first item. False when the item cannot be added.
    // A tab in `text` puts what follows it (a key's name) right-aligned in a column of its own;
    // "&" marks the access key, as in any menu.
    bool AddItem(std::string_view text, std::function<void()> routine);
    // Appends a separator line. False when it cannot be added (or the menu has no item yet).
    bool AddSeparator();
    // Frees the menu and its items.
    void Destroy();

    // The menu handle; null before the first item.
    [[nodiscard]] HMENU Handle() const { return menu.Get(); }
    // Runs the routine of the item with command `id` (from 1, in the order added).
    void Choose(UINT id) const;
    // About the size the menu takes on a screen at `dpi`, for placing it near the work area's
    // edges.
    [[nodiscard]] SIZE MeasureSize(UINT dpi) const;

  private:
    UniqueMenu menu;
    std::vector<std::wstring> texts;
    std::vector<std::function<void()>> routines;
    int separators = 0;
};

}  // namespace zandrel::ui
