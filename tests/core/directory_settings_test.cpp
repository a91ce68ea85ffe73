#include "directory/directory_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/file_bytes.h"

namespace zandrel::directory {
namespace {

TEST(AddressSetting, IsTheDirectorySectionsAddressOrTheDefault) {
    struct Case {
        std::string bytes;
        std::string address;
    };
    const Case cases[] = {
        {"", "https://api.steampowered.com"},
        {"[Server]\r\nAddress=http://a.example\r\n", "https://api.steampowered.com"},
        {"[Directory]\r\nAddress=\r\n", "https://api.steampowered.com"},
        {"[Directory]\r\nAddress = http://127.0.0.9:8080 \r\n", "http://127.0.0.9:8080"},
        {"\xEF\xBB\xBF[Directory]\nUpdated=x\nAddress=http://m.example/steam\n[Server]\n",
         "http://m.example/steam"},
        {"[Server]\rA=1\r[Directory]\rAddress=http://first\rAddress=http://second", "http://first"},
        {"[directory]\r\nAddress=http://a.example\r\n", "https://api.steampowered.com"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddressSetting(c.bytes), c.address) << c.bytes;
    }
}

TEST(UpdatedText, IsDateAndTimeInUtc) {
    EXPECT_EQ(UpdatedText(2026, 4, 1, 9, 5, 7), "2026-04-01 09:05:07 UTC");
    EXPECT_EQ(UpdatedText(2027, 12, 31, 23, 59, 59), "2027-12-31 23:59:59 UTC");
}

TEST(RefreshedFileBytes, AreTheCatalogueInUtf8AndTheDirectorySection) {
    const data::Catalogue catalogue = {
        {"\xCF\xE3\xB8\xDB", "103.28.54.165:27017;103.28.54.181:27017",
         "ext2-hkg1.steamserver.net:443"},  // 香港
        {"Paris", "162.254.197.40:27017", "ext1-par1.steamserver.net:443"},
    };
    std::optional<std::string> bytes =
        RefreshedFileBytes("", catalogue, "http://127.0.0.9:8080", "2026-04-01 09:05:07 UTC");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes,
              test_support::ReadBytes(std::string(ZANDREL_TEST_DATA) + "/directory/refreshed.ini"));
}

TEST(RefreshedFileBytes, RefuseACatalogueTheFileCouldNotHold) {
    data::Catalogue tooMany;
    for (size_t i = 0; i <= data::kServerListMaxRegions; ++i) {
        tooMany.push_back({"R" + std::to_string(i), "1.2.3.4:27017", "a-b.steamserver.net:443"});
    }
    EXPECT_FALSE(RefreshedFileBytes("", tooMany, "https://api.steampowered.com", "x"));
    // A name with a lone lead byte has no UTF-8 form.
    EXPECT_FALSE(RefreshedFileBytes("", {{"\xCF", "1.2.3.4:27017", "a-b.steamserver.net:443"}},
                                    "https://api.steampowered.com", "x"));
}

}  // namespace
}  // namespace zandrel::directory
