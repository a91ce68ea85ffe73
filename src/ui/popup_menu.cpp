/*
 * Builds a native popup menu and keeps each item's wide text and routine in parallel lists, in the
 * order the items were added. An item's command id is its place in that order, so a chosen id
 * leads straight to its routine. The size is worked out from the stored texts and the separator
 * count, without asking the menu.
 */
#include "ui/popup_menu.h"

#include <algorithm>

#include "ui/dpi.h"
#include "ui/text_code_page.h"

namespace zandrel::ui {

bool PopupMenu::AddItem(std::string_view text, std::function<void()> routine) {
    if (!menu) {
        menu.Reset(::CreatePopupMenu());
        if (!menu) {
            return false;
        }
    }
    // Ids count from 1, leaving 0 free for no choice: the third item gets id 3 and its routine
    // sits at index 2. Separators use up no id.
    const UINT id = static_cast<UINT>(routines.size() + 1);
    std::wstring wide = Widen(text);
    if (!::AppendMenuW(menu.Get(), MF_STRING, id, wide.c_str())) {
        return false;
    }
    // Stored only once the append has succeeded, so a failed one leaves ids and routines in step.
    texts.push_back(std::move(wide));
    routines.push_back(std::move(routine));
    return true;
}

bool PopupMenu::AddSeparator() {
    // Refused until a first item has created the menu.
    if (!menu || !::AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr)) {
        return false;
    }
    ++separators;
    return true;
}

void PopupMenu::Destroy() {
    menu.Reset();
    texts.clear();
    routines.clear();
    separators = 0;
}

// An id out of range, 0 included, or an empty routine does nothing.
void PopupMenu::Choose(UINT id) const {
    if (id >= 1 && id <= routines.size() && routines[id - 1]) {
        routines[id - 1]();
    }
}

SIZE PopupMenu::MeasureSize(UINT dpi) const {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    // The menu font comes at the system DPI; the menu is drawn at the window's.
    metrics.lfMenuFont.lfHeight =
        ::MulDiv(metrics.lfMenuFont.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
    UniqueFont font(::CreateFontIndirectW(&metrics.lfMenuFont));
    const WindowDc screen = WindowDc::Client(nullptr);
    // Declared after the font and the DC, so it is destroyed before both.
    SelectedObject selected(screen.Get(), font.Get());
    LONG widest = 0;
    for (const std::wstring& text : texts) {
        SIZE extent{};
        ::GetTextExtentPoint32W(screen.Get(), text.c_str(), static_cast<int>(text.size()), &extent);
        widest = std::max(widest, extent.cx);
    }
    // Check-mark column, margins and the frame on both sides.
    const LONG width = widest + 2 * SystemMetricForDpi(SM_CXMENUCHECK, dpi) + ScaleToDpi(16, dpi);
    // A separator takes about half an item's height.
    const int itemHeight = SystemMetricForDpi(SM_CYMENUSIZE, dpi);
    // With 20-pixel items at 96 DPI, three items and one separator give 60 + 10 + 8 = 78.
    const LONG height = static_cast<LONG>(texts.size()) * itemHeight +
                        separators * (itemHeight / 2) + ScaleToDpi(8, dpi);
    return SIZE{width, height};
}

}  // namespace zandrel::ui
