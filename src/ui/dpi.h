#pragma once

#include <windows.h>

// Dots per inch of the kit's windows. The program lays its window out at 96 DPI; the kit
// scales every length by the DPI of the monitor the window is on.
namespace zandrel::ui {

// The DPI at which lengths handed to the kit are given.
inline constexpr UINT kLayoutDpi = 96;

// `length` (at 96 DPI) at `dpi`, rounded to the nearest pixel (halves away from zero).
int ScaleToDpi(int length, UINT dpi);

// The DPI of `window`: that of its monitor when Windows reports DPI per window (Windows 10
// 1607 and later), the system DPI otherwise.
UINT DpiOfWindow(HWND window);

// The DPI of the screen as the process sees it (96 when it cannot be read).
UINT SystemDpi();

// GetSystemMetrics for `dpi`: the metric at that DPI where Windows offers it, the system
// DPI's metric scaled otherwise.
int SystemMetricForDpi(int index, UINT dpi);

}  // namespace zandrel::ui
