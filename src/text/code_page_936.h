#pragma once

#include <optional>
#include <string>
#include <string_view>

// Conversions between UTF-8 (how Notepad saves a file by default) and the program's code
// page 936 text. The check is portable; the conversions have one Win32 and one POSIX (iconv)
// implementation. Results, never exceptions.
namespace zandrel::text {

// True when `bytes` is well-formed UTF-8: no stray continuation byte, no overlong form, no
// surrogate, nothing above U+10FFFF.
bool IsUtf8(std::string_view bytes);

// `utf8` (well-formed UTF-8) as code page 936 text; nullopt when it is not well-formed or
// holds a character that code page 936 has no code for (no look-alike is put in its place).
std::optional<std::string> Utf8ToCodePage936(std::string_view utf8);

// `text` (code page 936) as UTF-8; nullopt when it holds a byte sequence that is no
// character of code page 936.
std::optional<std::string> CodePage936ToUtf8(std::string_view text);

}  // namespace zandrel::text
