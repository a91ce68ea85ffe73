#include "text/code_page_936.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace zandrel::text {
namespace {

using namespace std::string_literals;

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool utf8;
};

void PrintTo(const Utf8Case& c, std::ostream* out) {
    *out << c.name;
}

class Utf8Check : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Check, TellsWellFormedUtf8) {
    EXPECT_EQ(IsUtf8(GetParam().bytes), GetParam().utf8);
}

// A server list file without a byte-order mark is read as UTF-8 only when it is well-formed
// UTF-8, so every lax reading below would take a code page 936 file for UTF-8 and refuse it.
INSTANTIATE_TEST_SUITE_P(
    Bytes,
    Utf8Check,
    testing::Values(Utf8Case{"Empty", "", true},
                    Utf8Case{"Ascii", "[Server]\r\nA=1.2.3.4:1\x7F", true},
                    Utf8Case{"ZeroByte", "a\0b"s, true},
                    Utf8Case{"TwoBytes", "\xC2\x80\xDF\xBF", true},            // U+0080, U+07FF
                    Utf8Case{"ThreeBytes", "\xE0\xA0\x80\xE9\xA6\x99", true},  // U+0800, 香
                    Utf8Case{"BeforeSurrogates", "\xED\x9F\xBF", true},        // U+D7FF
                    Utf8Case{"AfterSurrogates", "\xEE\x80\x80\xEF\xBF\xBF",
                             true},  // U+E000, U+FFFF
                    Utf8Case{"FourBytes", "\xF0\x90\x80\x80\xF0\x9F\x98\x80", true},  // U+10000, 😀
                    Utf8Case{"HighestCharacter", "\xF4\x8F\xBF\xBF", true},           // U+10FFFF
                    // Continuation bytes: each must be 80-BF.
                    Utf8Case{"LoneContinuation", "a\x80", false},
                    Utf8Case{"SecondByteAscii", "\xC3(", false},
                    Utf8Case{"SecondByteC0", "\xC3\xC0", false},
                    Utf8Case{"ThirdByteAscii", "\xE9\xA6(", false},
                    Utf8Case{"ThirdByteLead", "\xE9\xA6\xE9", false},
                    Utf8Case{"FourthByteAscii", "\xF0\x9F\x98(", false},
                    // Surrogates ED A0 80 - ED BF BF.
                    Utf8Case{"FirstSurrogate", "\xED\xA0\x80", false},
                    Utf8Case{"LastSurrogate", "\xED\xBF\xBF", false},
                    Utf8Case{"SurrogatePair", "\xED\xA0\xBD\xED\xB8\x80", false},
                    // Overlong forms.
                    Utf8Case{"OverlongC0", "\xC0\xAF", false},
                    Utf8Case{"OverlongC1", "\xC1\xBF", false},
                    Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", false},
                    Utf8Case{"OverlongThreeBytesHighest", "\xE0\x9F\xBF", false},
                    Utf8Case{"OverlongFourBytes", "\xF0\x80\x80\xAF", false},
                    Utf8Case{"OverlongFourBytesHighest", "\xF0\x8F\xBF\xBF", false},
                    // Above U+10FFFF, and lead bytes that never start a character.
                    Utf8Case{"AboveHighest", "\xF4\x90\x80\x80", false},
                    Utf8Case{"LeadF5", "\xF5\x80\x80\x80", false},
                    Utf8Case{"LeadF8", "\xF8\x88\x80\x80\x80", false},
                    Utf8Case{"LeadFF", "\xFF", false},
                    // Truncated sequences, at the very end and before other text.
                    Utf8Case{"TruncatedTwoBytes", "a\xC3", false},
                    Utf8Case{"TruncatedThreeBytes", "\xE9\xA6", false},
                    Utf8Case{"TruncatedFourBytes", "\xF0\x9F\x98", false},
                    Utf8Case{"TruncatedBeforeText", "\xE9\xA6=1", false},
                    // Code page 936 names: 中 is D6 D0 (D0 is no continuation byte), and ED A0 81
                    // 40 would start a surrogate.
                    Utf8Case{"CodePage936Zhong", "\xD6\xD0", false},
                    Utf8Case{"CodePage936SurrogateLike", "\xED\xA0\x81\x40", false},
                    Utf8Case{"CodePage936HongKong", "\xCF\xE3\xB8\xDB=1.2.3.4:1", false}),
    [](const testing::TestParamInfo<Utf8Case>& param) { return std::string(param.param.name); });

// The end of the text is the end of the view, even where the bytes after it would complete
// the character.
TEST(IsUtf8, ACharacterCutByTheEndOfTheTextIsNotUtf8) {
    const std::string_view hongKong = "\xE9\xA6\x99\xE6\xB8\xAF";
    EXPECT_TRUE(IsUtf8(hongKong));
    EXPECT_FALSE(IsUtf8(hongKong.substr(0, 2)));
    EXPECT_FALSE(IsUtf8(hongKong.substr(0, 5)));
    EXPECT_FALSE(IsUtf8(std::string_view("\xF0\x9F\x98\x80").substr(0, 3)));
}

}  // namespace
}  // namespace zandrel::text
