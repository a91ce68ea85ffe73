#pragma once

// Text turned into the bytes of a Windows code page and back, for tests that write fixtures
// or read records in a chosen encoding (UTF-8, 936, the system's ANSI code page).
#include <windows.h>

#include <string>
#include <string_view>

namespace zandrel::test_support {

// `text` as bytes of `codePage`; characters the code page lacks become its default character.
std::string ToCodePage(UINT codePage, std::wstring_view text);

// `bytes` of `codePage` as text; bytes that are not valid become replacement characters.
std::wstring FromCodePage(UINT codePage, std::string_view bytes);

}  // namespace zandrel::test_support
