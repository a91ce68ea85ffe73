#include "text/byte_text.h"

#include <gtest/gtest.h>

namespace zandrel::text {
namespace {

// "中" in code page 936 is D6 D0; "文" is CE C4. The pair B0 A1 ("啊") ends in A1 and
// C2 5B ends in "[": both second bytes look like something else on their own.
TEST(ByteText, FindNeverMatchesOnASecondByte) {
    struct Case {
        std::string_view text, needle;
        size_t expected;
    };
    const Case cases[] = {
        {"abc", "c", 2},
        {"abc", "", 0},
        {"abc", "abcd", npos},
        {"\xC2[x[", "[", 3},  // the first "[" is the second byte of C2 5B
        {"\xB0\xA1\xA1\xA1", "\xA1\xA1", 2},
        {"\xD6\xD0=", "=", 2},
        {"a\xD6", "\xD6", 1},  // a lead byte at the very end stands alone
        {"\xD6\xD0\xCE\xC4", "\xD0\xCE", npos},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Find(c.text, c.needle), c.expected) << c.text << " / " << c.needle;
    }
    EXPECT_EQ(Find("a=b=c", "=", 2), 3u);
}

TEST(ByteText, ReplaceAllStepsOverTwoByteCharacters) {
    EXPECT_EQ(ReplaceAll("C:/a/b", "/", "\\"), "C:\\a\\b");
    // 5C is "\" and also the second byte of "\x95\x5C"; only the real slash changes.
    EXPECT_EQ(ReplaceAll("\x95\\/x", "\\", "/"), "\x95\\/x");
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceAll("xx", "x", "xx"), "xxxx");
}

TEST(ByteText, TrimRemovesSpacesAndFullWidthSpacesOnly) {
    struct Case {
        std::string_view text, expected;
    };
    const Case cases[] = {
        {"  a b  ", "a b"},
        {"\xA1\xA1 \xA1\xA1x\xA1\xA1 ", "x"},
        {"\tx\r", "\tx\r"},
        {"   ", ""},
        {"", ""},
        {"\xB0\xA1\xA1\xA1", "\xB0\xA1"},  // the trailing A1 A1 is a whole full-width space
        {"\xB0\xA1\xA1", "\xB0\xA1\xA1"},  // B0 A1 is a character; the last A1 is not a space
        {"x\xA1", "x\xA1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trim(c.text), c.expected) << c.text;
    }
    EXPECT_TRUE(IsBlank(" \xA1\xA1 "));
    EXPECT_FALSE(IsBlank("\t"));
}

TEST(ByteText, AsciiLowerFoldsOnlyAsciiLettersOutsideTwoByteCharacters) {
    EXPECT_EQ(AsciiLower("STEAM.EXE"), "steam.exe");
    // 0x41 ("A") as the second byte of a two-byte character stays.
    EXPECT_EQ(AsciiLower("\x81\x41Z"), "\x81\x41z");
    // Full-width capital A (A3 C1) is not folded.
    EXPECT_EQ(AsciiLower("\xA3\xC1"), "\xA3\xC1");
}

}  // namespace
}  // namespace zandrel::text
