#include "files/temporary_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace zandrel::files {
namespace {

TEST(TemporaryFileName, SpellsTheWriterAndTheCount) {
    EXPECT_EQ(TemporaryFileName(1234, 1), "~zdl1234-1.tmp");
    EXPECT_EQ(TemporaryFileName(4294967295u, 4294967295u), "~zdl4294967295-4294967295.tmp");
}

// Only the exact names the writer makes count as its leftovers; every look-alike belongs to
// someone else and must be left alone.
TEST(TemporaryFileWriter, TakesOnlyTheExactPattern) {
    struct Case {
        std::string_view name;
        std::optional<std::uint32_t> writer;
    };
    const Case cases[] = {
        {"~zdl1234-1.tmp", 1234u},
        {"~zdl8-27.tmp", 8u},
        {"~zdl4294967295-4294967295.tmp", 4294967295u},
        {"~zdl4294967296-1.tmp", std::nullopt},  // more than 32 bits
        {"~zdl1234-4294967296.tmp", std::nullopt},
        {"~zdl01234-1.tmp", std::nullopt},  // leading zeros are never written
        {"~zdl1234-01.tmp", std::nullopt},
        {"~zdl0-1.tmp", std::nullopt},
        {"~zdl1234-0.tmp", std::nullopt},
        {"~ZDL1234-1.TMP", std::nullopt},  // letter case differs
        {"~zdl1234-1.TMP", std::nullopt},
        {"~zdl1234-1.tmp.bak", std::nullopt},
        {"x~zdl1234-1.tmp", std::nullopt},
        {" ~zdl1234-1.tmp", std::nullopt},
        {"~zdl1234-1.tmp ", std::nullopt},
        {"~zdl1234-1", std::nullopt},
        {"~zdl1234.tmp", std::nullopt},
        {"~zdl-1.tmp", std::nullopt},
        {"~zdl1234-.tmp", std::nullopt},
        {"~zdl+12-1.tmp", std::nullopt},
        {"~zdl12 -1.tmp", std::nullopt},
        {"~zdl12--1.tmp", std::nullopt},
        {"~zdl12-1-2.tmp", std::nullopt},
        {"~zdlabc-1.tmp", std::nullopt},
        {std::string_view("~zdl1234-1.tmp\0", 15), std::nullopt},
        {std::string_view("~zdl12\0-1.tmp", 13), std::nullopt},
        {"~zdl", std::nullopt},
        {"", std::nullopt},
        {"config.vdf", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TemporaryFileWriter(c.name), c.writer) << ::testing::PrintToString(c.name);
    }
}

}  // namespace
}  // namespace zandrel::files
