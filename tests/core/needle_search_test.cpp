#include "text/needle_search.h"

#include <gtest/gtest.h>

#include <string>

#include "text/byte_text.h"

namespace zandrel::text {
namespace {

// "\xC2[" is one character whose second byte is "["; "\xB0\xA1" ends in A1.
TEST(NeedleSearch, FindsOnlyMatchesThatStartACharacter) {
    struct Case {
        std::string_view text, needle;
        size_t from;
        size_t expected;
    };
    const Case cases[] = {
        {"abc", "c", 0, 2},
        {"abc", "", 1, 1},
        {"abc", "", 4, npos},
        {"abc", "abcd", 0, npos},
        {"ab", "b", 2, npos},
        {"\xC2[x[", "[", 0, 3},
        {"\xB0\xA1\xA1\xA1", "\xA1\xA1", 0, 2},
        {"\xD6\xD0\xCE\xC4", "\xD0\xCE", 0, npos},
        {"a\xD6", "\xD6", 0, 1},
        // A run of high bytes: only an even run before the match leaves it on a boundary.
        {"\x81\x81\x81\"CM\"", "\"CM\"", 0, npos},
        {"\x81\x81\x81\x81\"CM\"", "\"CM\"", 0, 4},
        {"\x81\"CM\"\"CM\"", "\"CM\"", 0, 5},
        {"x\x81\x81\x81.steamserver.net:", ".steamserver.net:", 1, npos},
        {"\x81\x81.steamserver.net: .steamserver.net:", ".steamserver.net:", 0, 2},
        // `from` is a boundary of its own: counting stops there.
        {"\x81\x81\x81\"CM\"", "\"CM\"", 3, 3},
        {"a=b=c", "=", 2, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NeedleSearch(c.needle).FindIn(c.text, c.from), c.expected)
            << c.text << " / " << c.needle << " from " << c.from;
    }
}

// Every start position of a text that mixes one- and two-byte characters, needles with rare
// and common bytes, against the character-stepping search.
TEST(NeedleSearch, AgreesWithTheSteppingSearch) {
    const std::string text =
        "\t\"CM\"\t\x81\"CM\"\x95\\\"\x81\x81\"CM\" a.steamserver.net:1 \xB0.steamserver.net:"
        "\x81\x81\x81\x81.steamserver.net:\"\"\n\xA1\xA1\xA1";
    const std::string_view needles[] = {"\"CM\"", ".steamserver.net:", "\"", "\xA1\xA1", "\\",
                                        "\x81\""};
    for (std::string_view needle : needles) {
        const NeedleSearch search(needle);
        for (size_t from = 0; from <= text.size();
             from += from < text.size() ? CharLength(text, from) : 1) {
            EXPECT_EQ(search.FindIn(text, from), Find(text, needle, from))
                << needle << " from " << from;
        }
    }
}

}  // namespace
}  // namespace zandrel::text
