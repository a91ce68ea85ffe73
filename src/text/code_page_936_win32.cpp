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

// `wide` in `codePage`; nullopt when a character has no code there. For code page 936 no best
// fit is made: a character without a code must fail, not turn into a look-alike or "?" (the
// used-default flag is not allowed for UTF-8).
std::optional<std::string> Narrow(UINT codePage, std::wstring_view wide) {
    if (wide.empty()) {
        return std::string();
    }
    const int size = static_cast<int>(wide.size());
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
    const int length = ::WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0,
                                             nullptr, usedDefaultOut);
    if (length <= 0 || usedDefault) {
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr,
                          usedDefaultOut);
    if (usedDefault) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::optional<std::string> Utf8ToCodePage936(std::string_view utf8) {
    if (!IsUtf8(utf8)) {
        return std::nullopt;
    }
    const std::optional<std::wstring> wide = Widen(CP_UTF8, utf8);
    return wide ? Narrow(kCodePage936, *wide) : std::nullopt;
}

std::optional<std::string> CodePage936ToUtf8(std::string_view text) {
    const std::optional<std::wstring> wide = Widen(kCodePage936, text);
    return wide ? Narrow(CP_UTF8, *wide) : std::nullopt;
}

}  // namespace zandrel::text
