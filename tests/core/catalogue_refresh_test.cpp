#include "directory/catalogue_refresh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/file_bytes.h"
#include "data/server_list_file.h"
#include "directory/directory_cells.h"

namespace zandrel::directory {
namespace {

using Names = std::vector<std::string>;

QueryAnswer RecordedAnswer(const std::string& query, const std::string& name) {
    CmListAnswer answer = ReadCmListAnswer(
        test_support::ReadBytes(std::string(ZANDREL_TEST_DATA) + "/directory/" + name)
            .value_or(""));
    EXPECT_EQ(answer.fault, AnswerFault::kNone) << name;
    return {query, answer.entries};
}

TEST(RegionCode, IsTheSuffixOfTheHostLabel) {
    struct Case {
        const char* host;
        const char* code;
    };
    const Case cases[] = {
        {"ext1-hkg1.steamserver.net:443", "hkg1"},
        {"cm1-cu-sha2.steamserver.net:27017", "sha2"},
        {"EXT1-TYO3.steamserver.net:443", "tyo3"},
        {"ext1-ord1.steamserver.net:443", "ord1"},
        {"ext1-hkg1:443", "hkg1"},
        {"steamserver.net:443", ""},
        {"ext1-.steamserver.net:443", ""},
        {"", ""},
        {"cm.example-hkg1.com:443", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RegionCode(c.host), c.code) << c.host;
    }
}

// Steam's cell ids of the catalogue's datacenters, as the client's CellMap.vdf gives them.
TEST(DirectoryQueryFor, GivesSteamsCellIds) {
    struct Case {
        const char* code;
        const char* query;
    };
    const Case cases[] = {
        {"lhr1", "cellid=4"},                    // London
        {"fra1", "cellid=5"},                    // Frankfurt
        {"ams1", "cellid=15"},                   // Netherlands
        {"sea1", "cellid=31"},                   // Seattle
        {"tyo3", "cellid=32"},                   // Japan
        {"hkg1", "cellid=33"},                   // Hong Kong
        {"sgp1", "cellid=35"},                   // Singapore
        {"waw1", "cellid=38"},                   // Poland
        {"mad1", "cellid=40"},                   // Spain
        {"sha2", "cellid=47&realm=steamchina"},  // China, Shanghai
        {"syd1", "cellid=52"},                   // Sydney
        {"iad1", "cellid=63"},                   // Washington DC
        {"lax1", "cellid=64"},                   // Los Angeles
        {"dfw1", "cellid=65"},                   // Dallas
        {"sto1", "cellid=66"},                   // Sweden
        {"vie1", "cellid=92"},                   // Austria
        {"lux1", "cellid=129"},                  // Luxembourg
        {"ord1", ""},
        {"HKG1", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DirectoryQueryFor(c.code), c.query) << c.code;
    }
}

TEST(PlanQueries, AsksOnceForEachCellInRegionOrder) {
    struct Case {
        const char* name;
        std::vector<CatalogueRegion> regions;
        Names queries;
    };
    const Case cases[] = {
        // A region without a code asks nothing, not even the query of the asker's location.
        {"NoCodeAsksNothing",
         {{"No code", "1.1.1.6:27017", "cm.steamserver.net:443"},
          {"Hong Kong", "1.1.1.3:27017", "ext1-hkg1.steamserver.net:443"},
          {"Empty host", "1.1.1.8:27017", ""}},
         {"cellid=33"}},
        {"OnlyNoCode", {{"No code", "1.1.1.6:27017", "cm.steamserver.net:443"}}, {}},
        {"EachCellOnce",
         {{"Wuxi A", "1.1.1.1:27017", "cm1-cu-sha2.steamserver.net:443"},
          {"Wuxi B", "1.1.1.2:27017", "cm1-ct-sha2.steamserver.net:443"},
          {"Hong Kong", "1.1.1.3:27017", "ext1-hkg1.steamserver.net:443"},
          {"Chicago", "1.1.1.4:27017", "ext1-ord1.steamserver.net:443"},
          {"Paris", "1.1.1.5:27017", "ext1-par1.steamserver.net:443"},
          {"No code", "1.1.1.6:27017", "cm.steamserver.net:443"},
          {"Hong Kong 2", "1.1.1.7:27017", "ext2-hkg1.steamserver.net:443"}},
         {"cellid=47&realm=steamchina", "cellid=33", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlanQueries(c.regions), c.queries) << c.name;
    }
}

TEST(MergeAnswers, RefreshesKeepsAndTakesUserRegionsByCode) {
    const std::vector<CatalogueRegion> regions = {
        {"Hong Kong", "9.9.9.1:27017;9.9.9.2:27018", "ext1-hkg1.steamserver.net:27017"},
        {"Luxembourg", "9.9.9.3:27017", "ext1-lux1.steamserver.net:443"},
        {"Singapore", "9.9.9.4:27017", "ext2-sgp1.steamserver.net:443"},
        // Added by a user: no cell of its own, found in another region's answer.
        {"Paris", "9.9.9.5:27017", "ext1-par1.steamserver.net:443"},
        {"Tokyo", "9.9.9.6:27017", "ext1-tyo3.steamserver.net:443"},
    };
    const std::vector<QueryAnswer> answers = {
        RecordedAnswer("cellid=33", "hong-kong.json"),
        {"cellid=129", {}},  // failed, or nothing for Luxembourg
        RecordedAnswer("cellid=35", "singapore.json"),
    };
    RefreshResult result = MergeAnswers(regions, answers);

    ASSERT_EQ(result.regions.size(), regions.size());
    // Answer order, no repeats; the WebSocket host on 443 over an earlier one on another port.
    EXPECT_EQ(result.regions[0].name, "Hong Kong");
    EXPECT_EQ(result.regions[0].servers, "103.28.54.165:27017;103.28.54.181:27017");
    EXPECT_EQ(result.regions[0].cmHost, "ext2-hkg1.steamserver.net:443");
    // Nothing for it: both values kept.
    EXPECT_EQ(result.regions[1].servers, "9.9.9.3:27017");
    EXPECT_EQ(result.regions[1].cmHost, "ext1-lux1.steamserver.net:443");
    // Its own answer's entries first, then those of the Hong Kong answer.
    EXPECT_EQ(result.regions[2].servers,
              "103.10.124.124:27017;103.10.124.125:27017;103.10.124.123:27017");
    EXPECT_EQ(result.regions[2].cmHost, "cmp1-sgp1.steamserver.net:443");
    EXPECT_EQ(result.regions[3].servers, "162.254.197.40:27017");
    EXPECT_EQ(result.regions[3].cmHost, "ext1-par1.steamserver.net:443");
    // Only a WebSocket entry, not on 443: the host is taken, the server list kept.
    EXPECT_EQ(result.regions[4].servers, "9.9.9.6:27017");
    EXPECT_EQ(result.regions[4].cmHost, "ext1-tyo3.steamserver.net:27024");

    EXPECT_EQ(result.refreshed, (Names{"Hong Kong", "Singapore", "Paris", "Tokyo"}));
    EXPECT_EQ(result.kept, (Names{"Luxembourg"}));
}

// Both Wuxi regions of the built-in list carry sha2, and the Shanghai cell's answer names only
// the first one's hosts: the directory cannot tell their entries apart, so neither takes any
// of them, while the regions with a code of their own are refreshed as ever.
TEST(MergeAnswers, RegionsSharingACodeKeepTheirValues) {
    const data::Catalogue builtIn = data::BuiltInCatalogue();
    const std::vector<QueryAnswer> answers = {
        {"cellid=47&realm=steamchina",
         {{"sha2", CmKind::kWebSocket, "cm1-cu-sha2.steamserver.net:443"},
          {"sha2", CmKind::kWebSocket, "cm2-cu-sha2.steamserver.net:443"},
          {"sha2", CmKind::kNetfilter, "203.80.149.90:27017"},
          {"sha2", CmKind::kNetfilter, "203.80.149.91:27018"}}},
        RecordedAnswer("cellid=33", "hong-kong.json"),
    };
    const RefreshResult result = MergeAnswers(builtIn, answers);
    ASSERT_EQ(result.regions.size(), builtIn.size());
    // 江苏无锡联通, 江苏无锡电信, 香港: names in code page 936.
    const std::string unicom = "\xBD\xAD\xCB\xD5\xCE\xDE\xCE\xFD\xC1\xAA\xCD\xA8";
    const std::string telecom = "\xBD\xAD\xCB\xD5\xCE\xDE\xCE\xFD\xB5\xE7\xD0\xC5";
    const std::string hongKong = "\xCF\xE3\xB8\xDB";
    ASSERT_EQ(result.regions[1].name, telecom);
    EXPECT_EQ(result.regions[0], builtIn[0]);
    EXPECT_EQ(result.regions[1].cmHost, "cm1-ct-sha2.steamserver.net:443");
    EXPECT_EQ(result.regions[1].servers,
              "180.101.192.199:27017;180.101.192.199:27018;180.101.192.199:27019"
              ";180.101.192.200:27017;180.101.192.200:27018;180.101.192.200:27019"
              ";121.46.225.11:27017;121.46.225.11:27018;121.46.225.11:27019");
    EXPECT_EQ(result.regions[2].servers, "103.28.54.165:27017;103.28.54.181:27017");
    EXPECT_EQ(result.regions[2].cmHost, "ext2-hkg1.steamserver.net:443");
    // The Hong Kong answer lists Singapore's and Tokyo's entries too.
    EXPECT_EQ(result.refreshed,
              (Names{hongKong, "\xD0\xC2\xBC\xD3\xC6\xC2", "\xC8\xD5\xB1\xBE\xB6\xAB\xBE\xA9"}));
    ASSERT_GE(result.kept.size(), 2u);
    EXPECT_EQ(result.kept[0], unicom);
    EXPECT_EQ(result.kept[1], telecom);
}

// A user's list where two regions share fra1 (a third one follows with a code of its own):
// the shared ones keep both values even when the answer lists each one's own host exactly.
TEST(MergeAnswers, AUsersRegionsSharingACodeKeepTheirValues) {
    const std::vector<CatalogueRegion> regions = {
        {"Frankfurt A", "9.9.9.1:27017", "ext1-fra1.steamserver.net:443"},
        {"Frankfurt B", "9.9.9.2:27017", "EXT2-FRA1.steamserver.net:443"},
        {"Luxembourg", "9.9.9.3:27017", "ext1-lux1.steamserver.net:443"},
    };
    const std::vector<QueryAnswer> answers = {
        {"cellid=5",
         {{"fra1", CmKind::kWebSocket, "ext2-fra1.steamserver.net:443"},
          {"fra1", CmKind::kWebSocket, "ext1-fra1.steamserver.net:443"},
          {"fra1", CmKind::kNetfilter, "1.2.3.4:27017"}}},
        {"cellid=129",
         {{"lux1", CmKind::kWebSocket, "ext3-lux1.steamserver.net:443"},
          {"lux1", CmKind::kNetfilter, "1.2.3.5:27017"}}},
    };
    const RefreshResult result = MergeAnswers(regions, answers);
    ASSERT_EQ(result.regions.size(), 3u);
    EXPECT_EQ(result.regions[0], regions[0]);
    EXPECT_EQ(result.regions[1], regions[1]);
    EXPECT_EQ(result.regions[2],
              (CatalogueRegion{"Luxembourg", "1.2.3.5:27017", "ext3-lux1.steamserver.net:443"}));
    EXPECT_EQ(result.refreshed, (Names{"Luxembourg"}));
    EXPECT_EQ(result.kept, (Names{"Frankfurt A", "Frankfurt B"}));
}

TEST(MergeAnswers, KeepsEveryRegionWhenNothingAnswered) {
    const std::vector<CatalogueRegion> regions = {
        {"Hong Kong", "9.9.9.1:27017", "ext1-hkg1.steamserver.net:443"},
        {"No code", "9.9.9.2:27017", "steamserver.net:443"},
    };
    RefreshResult result = MergeAnswers(regions, {{"cellid=33", {}}});
    EXPECT_EQ(result.regions[0].servers, "9.9.9.1:27017");
    EXPECT_EQ(result.regions[0].cmHost, "ext1-hkg1.steamserver.net:443");
    EXPECT_TRUE(result.refreshed.empty());
    EXPECT_EQ(result.kept, (Names{"Hong Kong", "No code"}));
}

TEST(MergeAnswers, NeverMovesARegionToAnotherDatacentersHost) {
    const std::vector<CatalogueRegion> regions = {
        {"Hong Kong", "9.9.9.1:27017", "ext1-hkg1.steamserver.net:443"},
    };
    const std::vector<QueryAnswer> answers = {
        {"cellid=33",
         {{"hkg1", CmKind::kWebSocket, "ext1-sgp1.steamserver.net:443"},
          {"hkg1", CmKind::kNetfilter, "1.2.3.4:27017"}}},
    };
    RefreshResult result = MergeAnswers(regions, answers);
    EXPECT_EQ(result.regions[0].servers, "1.2.3.4:27017");
    EXPECT_EQ(result.regions[0].cmHost, "ext1-hkg1.steamserver.net:443");
}

TEST(MergeAnswers, EntriesWithoutAUsableValueRefreshNothing) {
    const std::vector<CatalogueRegion> regions = {
        {"Hong Kong", "9.9.9.1:27017", "ext1-hkg1.steamserver.net:443"},
        {"Paris", "9.9.9.2:27017", "ext1-par1.steamserver.net:443"},
    };
    const std::vector<std::vector<CmListEntry>> answers = {
        // Entries of the code, but only WebSocket hosts of other datacenters.
        {{"hkg1", CmKind::kWebSocket, "ext1-sgp1.steamserver.net:443"},
         {"par1", CmKind::kWebSocket, "ext1-hkg1.steamserver.net:443"}},
        // A netfilter endpoint and a host of the region's code, under another dc.
        {{"sgp1", CmKind::kNetfilter, "1.2.3.4:27017"},
         {"sgp1", CmKind::kWebSocket, "ext1-hkg1.steamserver.net:443"}},
    };
    for (const std::vector<CmListEntry>& entries : answers) {
        RefreshResult result = MergeAnswers(regions, {{"cellid=33", entries}});
        EXPECT_EQ(result.regions, regions);
        EXPECT_TRUE(result.refreshed.empty()) << result.refreshed.front();
        EXPECT_EQ(result.kept, (Names{"Hong Kong", "Paris"}));
    }
}

TEST(MergeAnswers, TakesAtMostTheLimitOfServers) {
    QueryAnswer answer{"cellid=33", {}};
    for (int i = 1; i <= 100; ++i) {
        answer.entries.push_back(
            {"hkg1", CmKind::kNetfilter, "10.0.0." + std::to_string(i) + ":1"});
    }
    RefreshResult result =
        MergeAnswers({{"Hong Kong", "9.9.9.1:27017", "ext1-hkg1.steamserver.net:443"}}, {answer});
    std::string expected;
    for (size_t i = 1; i <= kMaxServersPerRegion; ++i) {
        expected += (i > 1 ? ";10.0.0." : "10.0.0.") + std::to_string(i) + ":1";
    }
    EXPECT_EQ(result.regions[0].servers, expected);
}

}  // namespace
}  // namespace zandrel::directory
