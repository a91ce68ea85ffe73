#pragma once

#include <windows.h>

#include <string>

// The kit's module: its window class, the application icons and the default font. Everything
// here lives until the process ends.
namespace zandrel::ui {

// The class of the kit's top-level windows.
inline constexpr wchar_t kWindowClassName[] = L"Ex_DirectUI";
// The icon group of the program's resources that gives the windows their icons.
inline constexpr int kApplicationIconGroup = 129;

// Starts the common controls (version 6), registers the window class "Ex_DirectUI" with the
// large and small icons of icon group 129 and the arrow cursor, and makes the system's message
// font the default font. False when the class cannot be registered.
bool StartModule();

struct InitArgs {
    std::string defaultFontName;  // code page 936
    // Height of the font's em square in world units, which are pixels on the kit's windows.
    float defaultFontSize = 12.0F;
    // A GDI+ text rendering hint: 0 system default, 1 and 2 aliased, 3 and 4 antialiased,
    // 5 ClearType.
    int textRenderingHint = 1;
};

// Makes the font `defaultFontName` at `defaultFontSize` the default font of every control
// created afterwards; the weight and slant are taken from the previous default font. False
// when no font can be made (the previous default stays). The size is at 96 DPI and grows
// with the DPI of the window it is used on.
bool Initialise(const InitArgs& args);

// The program instance, the default font and the small and large application icons (all
// owned by the module).
HINSTANCE Instance();
// The default font for a window at `dpi` (12 px at 96 DPI is 18 px at 144 DPI), made on first
// use and kept; the stock GUI font when none can be made.
HFONT DefaultFont(UINT dpi);
// The icons of the window class, at the system's sizes.
HICON SmallIcon();
HICON LargeIcon();
// The application icon drawn `size` pixels square, loaded on first use and kept.
HICON SmallIcon(int size);

}  // namespace zandrel::ui
