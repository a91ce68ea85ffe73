#pragma once

#include <string>
#include <string_view>

// The kit's one place of text conversion: every text of the program is code page 936 bytes;
// the Windows controls take UTF-16. Code page 936 is used whatever the system's code page.
namespace zandrel::ui {

inline constexpr unsigned kTextCodePage = 936;

// Code page 936 bytes to UTF-16; invalid bytes become the replacement character.
std::wstring Widen(std::string_view text);

// UTF-16 to code page 936 bytes; characters code page 936 lacks become "?".
std::string Narrow(std::wstring_view text);

}  // namespace zandrel::ui
