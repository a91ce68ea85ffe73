/*
 * Converts between wide text and code page bytes by calling the Windows routine twice, first for
 * the size and then to fill a string of that size.
 */
#include "support/code_page_text.h"

namespace zandrel::test_support {

std::string ToCodePage(UINT codePage, std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    // With an explicit length no terminator is needed or counted: U+4E2D in code page 936 gives a
    // size of 2, and the string holds just those two bytes.
    const int length = static_cast<int>(text.size());
    const int size =
        ::WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::wstring FromCodePage(UINT codePage, std::string_view bytes) {
    // The Windows call treats a length of 0 as an error, so empty input is answered here.
    if (bytes.empty()) {
        return {};
    }
    const int length = static_cast<int>(bytes.size());
    const int size = ::MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    std::wstring text(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data(), length, text.data(), size);
    return text;
}

}  // namespace zandrel::test_support
