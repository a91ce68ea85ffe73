#pragma once

#include <windows.h>

#include <string_view>

// The kit's modal message box: one button "确认" that Enter, Space, Esc or a click closes.
namespace zandrel::ui {

// Icon codes, numbered as the Windows message-box constants.
inline constexpr int kNoIcon = 0;
inline constexpr int kInformationIcon = 64;  // MB_ICONINFORMATION, with its system sound

// The title shown when none is given ("提示：", code page 936).
extern const std::string_view kDefaultMessageTitle;

// Shows `text` under `title` (both code page 936; an empty title gives the default title)
// over `owner`, which is disabled while the box is open, with the information icon and its
// sound for icon code 64 and no icon otherwise. Returns when the box has been closed.
void ShowMessageBox(HWND owner, std::string_view title, std::string_view text, int iconCode);

}  // namespace zandrel::ui
