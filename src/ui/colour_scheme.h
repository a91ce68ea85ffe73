#pragma once

#include <windows.h>

// Where the window's colours come from. Normally from the skin: every text in a skin colour
// on a skin background. While a high-contrast scheme is on, from the system only (window,
// window text, highlight, button face, button text, grey text), read at every paint so that a
// change of them shows at the next one.
namespace zandrel::ui {

// True while a high-contrast scheme is on, as last read: at the first question, then again
// whenever the window hears of a change of the system's colours or settings.
[[nodiscard]] bool HighContrast();
// Reads the flag again; true when it changed.
bool RereadHighContrast();
// Where the flag is read from: SPI_GETHIGHCONTRAST unless replaced (null restores it). The
// flag is read again at once.
void SetHighContrastSource(bool (*source)());

// `skin` normally; in a high-contrast scheme the system's colour `systemIndex` (COLOR_*).
[[nodiscard]] COLORREF SchemeColour(COLORREF skin, int systemIndex);

}  // namespace zandrel::ui
