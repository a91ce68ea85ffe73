#include "directory/directory_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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
        // The sections are those the server list reader sees: any trimmed line that begins
        // with "[" starts one, and the full-width blank is trimmed in UTF-8 too.
        {"[Directory]\r\n[Serverx\r\nAddress=http://a.example\r\n", "https://api.steampowered.com"},
        {"\xE3\x80\x80[Directory]\r\nAddress=http://b.example\r\n", "http://b.example"},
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

constexpr char kAddress[] = "http://127.0.0.9:8080";
constexpr char kUpdated[] = "2026-04-01 09:05:07 UTC";

std::string RefreshFixture(const std::string& name) {
    return test_support::ReadBytes(std::string(ZANDREL_TEST_DATA) + "/refresh/" + name)
        .value_or("");
}

// A file before a refresh (<name>.in.ini), the regions that the refresh gave new values (names
// in code page 936) and the file after it (<name>.out.ini).
struct GoldenCase {
    const char* name;
    data::Catalogue refreshed;
};

const data::CatalogueRegion kHongKong = {"\xCF\xE3\xB8\xDB", "10.0.0.1:27017;10.0.0.2:27018",
                                         "ext9-hkg1.steamserver.net:443"};  // 香港
const GoldenCase kGoldenCases[] = {
    {"user_lines", {kHongKong}},
    {"code_page_936",
     {{"\xD0\xC2\xBC\xD3\xC6\xC2", "10.0.0.3:27017", "ext9-sgp1.steamserver.net:443"}}},
    {"utf8_no_mark", {kHongKong}},
    {"repeated_keys", {kHongKong}},
    {"spaced",
     {kHongKong,  // 新加坡, with the blank before its "=" as part of its name
      {"\xD0\xC2\xBC\xD3\xC6\xC2 ", "10.0.0.3:27017", "ext9-sgp1.steamserver.net:443"}}},
    {"missing_keys", {kHongKong}},
    {"blank_address", {kHongKong}},
    {"cr_ends", {{"Paris", "10.0.0.4:27017", "ext9-par1.steamserver.net:443"}}},
    // UTF-8, a name whose euro sign is the byte 80 hex of code page 936, which takes the "="
    // after it as its second byte: the name is "€=x", and its value follows the second "=".
    {"euro_name", {{"\x80=x", "10.0.0.1:27017;10.0.0.2:27018", "ext9-hkg1.steamserver.net:443"}}},
    // "[Serverx" starts a section named Server, as the reader reads it, and ends [Directory].
    {"unclosed_header",
     {{"\xD0\xC2\xBC\xD3\xC6\xC2", "10.0.0.3:27017", "ext9-sgp1.steamserver.net:443"}}},
    // The Address that the file holds at the end of the refresh stays, whatever was asked.
    {"edited_address", {{"Paris", "10.0.0.4:27017", "ext9-par1.steamserver.net:443"}}},
};

TEST(RefreshedFileBytes, ChangeOnlyTheRefreshedValuesAndTheDirectoryKeysInPlace) {
    for (const GoldenCase& c : kGoldenCases) {
        SCOPED_TRACE(c.name);
        const std::string before = RefreshFixture(std::string(c.name) + ".in.ini");
        const std::string after = RefreshFixture(std::string(c.name) + ".out.ini");
        ASSERT_FALSE(before.empty());
        ASSERT_FALSE(after.empty());
        const data::ServerListReading reading = data::ReadServerList(before);
        ASSERT_TRUE(reading.Usable());
        // The same values are the same bytes.
        EXPECT_EQ(data::ReplaceRegionValues(before, reading.catalogue), before);

        data::Catalogue catalogue = reading.catalogue;
        for (const data::CatalogueRegion& refreshed : c.refreshed) {
            auto region = std::find_if(catalogue.begin(), catalogue.end(),
                                       [&](const auto& r) { return r.name == refreshed.name; });
            ASSERT_NE(region, catalogue.end()) << refreshed.name;
            *region = refreshed;
        }
        EXPECT_EQ(RefreshedFileBytes(before, catalogue, kAddress, kUpdated), after);
    }
}

// An Address edited while the refresh ran is the file's at its end: the refresh, asked at
// another address, leaves it as it stands, blanks and all.
TEST(RefreshedFileBytes, LeaveTheAddressAsTheFileHasIt) {
    const std::string file =
        "[Server]\r\nParis=162.254.197.40:27017\r\nParis_CM=ext1-par1.steamserver.net:443\r\n"
        "[Directory]\r\nAddress= http://edited.example\r\n";
    const data::Catalogue refreshed = {
        {"Paris", "10.0.0.4:27017", "ext9-par1.steamserver.net:443"}};
    EXPECT_EQ(RefreshedFileBytes(file, refreshed, "http://asked.example", kUpdated),
              "[Server]\r\nParis=10.0.0.4:27017\r\nParis_CM=ext9-par1.steamserver.net:443\r\n"
              "[Directory]\r\nAddress= http://edited.example\r\n"
              "Updated=2026-04-01 09:05:07 UTC\r\n");
    // A file without an Address gets none: the default stays in force.
    const std::string noAddress =
        "[Server]\r\nParis=162.254.197.40:27017\r\nParis_CM=ext1-par1.steamserver.net:443";
    EXPECT_EQ(RefreshedFileBytes(noAddress, refreshed, "http://asked.example", kUpdated),
              "[Server]\r\nParis=10.0.0.4:27017\r\nParis_CM=ext9-par1.steamserver.net:443\r\n"
              "\r\n[Directory]\r\nUpdated=2026-04-01 09:05:07 UTC");
}

TEST(RefreshedFileBytes, RefuseWhatTheFileCouldNotHoldAndLeaveItAsItIs) {
    const std::string before = RefreshFixture("user_lines.in.ini");
    const data::Catalogue catalogue = data::ReadServerList(before).catalogue;
    ASSERT_EQ(catalogue.size(), 2u);
    struct Case {
        const char* what;
        std::string bytes;
        data::Catalogue catalogue;
        std::string address;
        data::ServerListProblem problem;  // the cause that the refusal names
        std::string detail;
        int line;  // of the file's own problem; 0 for the bytes that were never written
    };
    using data::ServerListProblem;
    data::Catalogue renamed = catalogue;
    renamed[1].name = "Paris";
    data::Catalogue badServers = catalogue;
    badServers[0].servers = "10.0.0.1";
    data::Catalogue badHost = catalogue;
    badHost[1].cmHost = "cmp1-sgp1.steamcontent.com:443";
    data::Catalogue lineInValue = catalogue;
    lineInValue[0].servers = "10.0.0.1:27017\r\nX=1.2.3.4:1";
    data::Catalogue tooMany = catalogue;
    tooMany[0].servers = "10.0.0.1:27017";
    for (int i = 2; i <= 33; ++i) {
        tooMany[0].servers += ";10.0.0." + std::to_string(i) + ":27017";
    }
    data::Catalogue tooLarge = catalogue;
    tooLarge[0].cmHost = std::string(data::kServerListMaxBytes, 'a') + ".steamserver.net:443";
    const Case cases[] = {
        {"an unusable file", "[Server]\r\nA=1.2.3.4\r\nA_CM=a.steamserver.net:443\r\n", catalogue,
         kAddress, ServerListProblem::kBadServer, "1.2.3.4", 2},
        {"another region", before, renamed, kAddress, ServerListProblem::kNoRegion, "", 0},
        {"one region less", before, {catalogue[0]}, kAddress, ServerListProblem::kNoRegion, "", 0},
        {"a server list that is not one", before, badServers, kAddress,
         ServerListProblem::kBadServer, "10.0.0.1", 0},
        {"a CM host that is not one", before, badHost, kAddress, ServerListProblem::kBadCmHost,
         "cmp1-sgp1.steamcontent.com:443", 0},
        {"a line end in a value", before, lineInValue, kAddress, ServerListProblem::kBadServer,
         "10.0.0.1:27017\r\nX=1.2.3.4:1", 0},
        {"more addresses than a region holds", before, tooMany, kAddress,
         ServerListProblem::kTooManyAddresses, "\xCF\xE3\xB8\xDB", 0},
        {"a file over its size limit", before, tooLarge, kAddress, ServerListProblem::kTooLarge, "",
         0},
        // The address goes only into a new file.
        {"a line end in the address", "", catalogue, "http://a.example\r\n[Server]",
         ServerListProblem::kBadText, "", 0},
        {"a blank address", "", catalogue, " ", ServerListProblem::kBadText, "", 0},
        {"a two-byte address", "", catalogue, "http://\xCF\xE3.example",
         ServerListProblem::kBadText, "", 0},
    };
    for (const Case& c : cases) {
        data::ServerListReading refusal;
        EXPECT_FALSE(RefreshedFileBytes(c.bytes, c.catalogue, c.address, kUpdated, &refusal))
            << c.what;
        EXPECT_EQ(refusal.problem, c.problem) << c.what;
        EXPECT_EQ(refusal.detail,
                  std::string(c.detail).substr(0, data::ServerListReading::kDetailMaxBytes))
            << c.what;
        EXPECT_EQ(refusal.line, c.line) << c.what;
    }
    EXPECT_FALSE(RefreshedFileBytes(before, catalogue, kAddress, "2026\n[Server]")) << "updated";
}

}  // namespace
}  // namespace zandrel::directory
