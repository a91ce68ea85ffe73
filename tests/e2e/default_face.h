#pragma once

// The window's default face as the journeys measure and draw texts with it: the prefix maps it
// to the same CJK font for the tests as for the program.
#include <windows.h>

#include "ui/unique_ui_handle.h"

namespace zandrel::e2e {

// The em height of the default face at 96 DPI, in pixels.
inline constexpr int kDefaultFaceHeight96 = 12;

// The default face at `dpi`.
inline ui::UniqueFont DefaultFaceAt(UINT dpi) {
    LOGFONTW font{};
    font.lfHeight = -::MulDiv(kDefaultFaceHeight96, static_cast<int>(dpi), 96);
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(font.lfFaceName, L"微软雅黑", LF_FACESIZE);
    return ui::UniqueFont(::CreateFontIndirectW(&font));
}

}  // namespace zandrel::e2e
