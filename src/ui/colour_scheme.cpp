/*
 * Keeps the high-contrast flag in file-wide state, read from a replaceable source at first use, so
 * that choosing between skin and system colours does not query the flag again until a reread.
 */
#include "ui/colour_scheme.h"

namespace zandrel::ui {
namespace {

bool SystemHighContrast() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    return ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) != FALSE &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

bool (*flagSource)() = SystemHighContrast;
bool flagRead = false;
bool highContrast = false;

}  // namespace

bool HighContrast() {
    if (!flagRead) {
        RereadHighContrast();
    }
    return highContrast;
}

bool RereadHighContrast() {
    const bool old = highContrast;
    const bool wasRead = flagRead;
    highContrast = flagSource();
    flagRead = true;
    // The first read returns false even if it finds high contrast on: no earlier answer existed to
    // differ from.
    return wasRead && highContrast != old;
}

void SetHighContrastSource(bool (*source)()) {
    flagSource = source != nullptr ? source : SystemHighContrast;
    RereadHighContrast();
}

COLORREF SchemeColour(COLORREF skin, int systemIndex) {
    return HighContrast() ? ::GetSysColor(systemIndex) : skin;
}

}  // namespace zandrel::ui
