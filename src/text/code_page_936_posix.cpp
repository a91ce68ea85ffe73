#include <errno.h>
#include <iconv.h>

#include "text/code_page_936.h"

namespace zandrel::text {
namespace {

// CP936 is glibc's name of the Windows code page (GBK with the euro sign at 80 hex).
std::optional<std::string> Convert(const char* to, const char* from, std::string_view input) {
    iconv_t converter = ::iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // A character never takes more than three times its bytes (the euro sign, one byte of
    // code page 936, is three of UTF-8), so one call converts everything.
    std::string output(input.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    const size_t converted = ::iconv(converter, &in, &inLeft, &out, &outLeft);
    ::iconv_close(converter);
    if (converted == static_cast<size_t>(-1) || inLeft != 0) {
        return std::nullopt;
    }
    output.resize(output.size() - outLeft);
    return output;
}

}  // namespace

std::optional<std::string> Utf8ToCodePage936(std::string_view utf8) {
    if (!IsUtf8(utf8)) {
        return std::nullopt;
    }
    return Convert("CP936", "UTF-8", utf8);
}

std::optional<std::string> CodePage936ToUtf8(std::string_view text) {
    return Convert("UTF-8", "CP936", text);
}

}  // namespace zandrel::text
