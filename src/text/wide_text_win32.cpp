#include "text/wide_text.h"

#include <windows.h>

namespace zandrel::text {

std::wstring Widen(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int wideLength = ::MultiByteToWideChar(kTextCodePage, 0, text.data(), length, nullptr, 0);
    if (wideLength <= 0) {
        return {};
    }
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    ::MultiByteToWideChar(kTextCodePage, 0, text.data(), length, wide.data(), wideLength);
    return wide;
}

std::string Narrow(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int narrowLength =
        ::WideCharToMultiByte(kTextCodePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (narrowLength <= 0) {
        return {};
    }
    std::string narrow(static_cast<size_t>(narrowLength), '\0');
    ::WideCharToMultiByte(kTextCodePage, 0, text.data(), length, narrow.data(), narrowLength,
                          nullptr, nullptr);
    return narrow;
}

}  // namespace zandrel::text
