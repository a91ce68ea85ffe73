#include <windows.h>

#include "text/code_page_936.h"

namespace zandrel::text {
namespace {

constexpr UINT kCodePage936 = 936;

// `bytes` of `codePage` as UTF-16; nullopt when a sequence is invalid.
std::optional<std::wstring> Widen(UINT codePage, std::string_view bytes) {
    if (bytes.empty()) {
        return std::wstring();
    }
    const int size = static_cast<int>(bytes.size());
    const int length =
        ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
    return wide;
}

}  // namespace

std::optional<std::string> Utf8ToCodePage936(std::string_view utf8) {
    if (!IsUtf8(utf8)) {
        return std::nullopt;
    }
    const std::optional<std::wstring> wide = Widen(CP_UTF8, utf8);
    if (!wide) {
        return std::nullopt;
    }
    if (wide->empty()) {
        return std::string();
    }
    const int size = static_cast<int>(wide->size());
    // No best fit: a character without a code must fail, not turn into a look-alike or "?".
    BOOL usedDefault = FALSE;
    const int length = ::WideCharToMultiByte(kCodePage936, WC_NO_BEST_FIT_CHARS, wide->data(), size,
                                             nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) {
        return std::nullopt;
    }
    std::string text(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(kCodePage936, WC_NO_BEST_FIT_CHARS, wide->data(), size, text.data(),
                          length, nullptr, &usedDefault);
    if (usedDefault) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> CodePage936ToUtf8(std::string_view text) {
    const std::optional<std::wstring> wide = Widen(kCodePage936, text);
    if (!wide) {
        return std::nullopt;
    }
    if (wide->empty()) {
        return std::string();
    }
    const int size = static_cast<int>(wide->size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, wide->data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return std::nullopt;
    }
    std::string utf8(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide->data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

}  // namespace zandrel::text
