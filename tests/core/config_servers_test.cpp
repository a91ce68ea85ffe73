// Which region Steam's config.vdf points at: our rewrite of each region of the built-in list,
// Steam's own list of several sites written back, a "CM" line that disagrees, and files that
// are not configurations at all.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/status/status_verdict.h"
#include "data/server_catalogue.h"
#include "steam/config_rewrite.h"
#include "steam/config_servers.h"
#include "text/code_page_936.h"
#include "two_regions.h"

namespace zandrel::app {
namespace {

// A config.vdf as Steam writes it, with a "CM" line and a host line for our rewrite to take.
constexpr std::string_view kSteamConfig =
    "\"InstallConfigStore\"\r\n{\r\n\t\"Software\"\r\n\t{\r\n\t\t\"Valve\"\r\n\t\t{\r\n"
    "\t\t\t\"Steam\"\r\n\t\t\t{\r\n"
    "\t\t\t\t\"CM\"\t\t\"155.133.246.35:27019;162.254.197.38:27017\"\r\n"
    "\t\t\t\t\"CMWebSocket\"\r\n\t\t\t\t{\r\n"
    "\t\t\t\t\t\"ext1-mad1.steamserver.net:443\"\r\n\t\t\t\t\t{\r\n"
    "\t\t\t\t\t\t\"LastLoadValueTime\"\t\t\"1766000000\"\r\n\t\t\t\t\t}\r\n"
    "\t\t\t\t}\r\n\t\t\t}\r\n\t\t}\r\n\t}\r\n}\r\n";

// Steam's own list of WebSocket CMs of four sites, as a client in Asia writes it back.
constexpr std::string_view kSteamOwnList =
    "\t\t\t\t\"CM\"\t\t\"103.28.54.165:27017\"\r\n"
    "\t\t\t\t\"CMWebSocket\"\r\n\t\t\t\t{\r\n"
    "\t\t\t\t\t\"ext1-hkg1.steamserver.net:443\"\r\n\t\t\t\t\t{\r\n\t\t\t\t\t}\r\n"
    "\t\t\t\t\t\"ext1-hkg1.steamserver.net:27017\"\r\n\t\t\t\t\t{\r\n\t\t\t\t\t}\r\n"
    "\t\t\t\t\t\"ext1-tyo3.steamserver.net:27019\"\r\n\t\t\t\t\t{\r\n\t\t\t\t\t}\r\n"
    "\t\t\t\t\t\"cmp1-sgp1.steamserver.net:443\"\r\n\t\t\t\t\t{\r\n\t\t\t\t\t}\r\n"
    "\t\t\t\t\t\"ext2-lax1.steamserver.net:27038\"\r\n\t\t\t\t\t{\r\n\t\t\t\t\t}\r\n"
    "\t\t\t\t}\r\n";

using test_support::BuiltInList;
using test_support::Utf8;

std::string Configured(std::string_view config) {
    const std::optional<steam::ConfigServers> servers = steam::ReadConfigServers(config);
    return servers ? Utf8(ConfiguredRegion(*servers, BuiltInList(), "")) : "(unreadable)";
}

// Our rewrite of each region, the two Wuxi regions of one datacenter code included, points at
// that region.
TEST(ConfiguredRegion, OurRewriteOfEachRegionPointsAtIt) {
    const IniDocument catalogue = BuiltInList();
    const std::vector<std::string> regions = data::RegionNames(catalogue);
    ASSERT_EQ(regions.size(), 18u);
    for (const std::string& region : regions) {
        SCOPED_TRACE(Utf8(region));
        const std::string rewritten =
            steam::RewriteConfigText(kSteamConfig, data::RegionServers(catalogue, region),
                                     data::RegionCmHost(catalogue, region), data::kCmHostSuffix);
        EXPECT_EQ(Configured(rewritten), Utf8(region));
    }
}

TEST(ConfiguredRegion, Cases) {
    struct Case {
        const char* name;
        std::string config;
        const char* region;  // UTF-8; "" for none
    };
    const Case cases[] = {
        {"hand-written rewrite for Hong Kong",
         "\t\t\t\t\"CM\"\t\t\"103.28.54.165:27017;103.28.54.181:27019\"\n"
         "\t\t\t\t\text1-hkg1.steamserver.net:443\n",
         "香港"},
        {"江苏无锡电信 by its own host", "\t\t\t\t\tcm1-ct-sha2.steamserver.net:443\n",
         "江苏无锡电信"},
        {"江苏无锡联通 by its own host", "\t\t\t\t\tcm1-cu-sha2.steamserver.net:443\n",
         "江苏无锡联通"},
        // Another host of Hong Kong's datacenter on several ports still names Hong Kong.
        {"one site on several ports",
         "\"ext1-hkg1.steamserver.net:443\"\n\"cmp2-hkg1.steamserver.net:27017\"\n", "香港"},
        {"Steam's own list of four sites", std::string(kSteamOwnList), ""},
        {"hosts of two sites and no CM line",
         "\"ext1-hkg1.steamserver.net:443\"\n\"cmp1-sgp1.steamserver.net:443\"\n", ""},
        {"a CM line that disagrees",
         "\t\t\t\t\"CM\"\t\t\"103.10.124.123:27017\"\n\t\t\t\t\text1-hkg1.steamserver.net:443\n",
         ""},
        {"a CM line with one address of another region",
         "\t\t\t\t\"CM\"\t\t\"103.28.54.165:27017;103.10.124.123:27017\"\n"
         "\t\t\t\t\text1-hkg1.steamserver.net:443\n",
         ""},
        {"a CM line with something else",
         "\"CM\"\t\"103.28.54.165:27017;x\"\next1-hkg1.steamserver.net:443\n", ""},
        // Without host lines the CM line alone tells.
        {"a CM line alone", "\t\t\t\t\"CM\"\t\t\"103.10.124.123:27017;103.10.124.125:27019\"\r\n",
         "新加坡"},
        {"a site we do not list", "\t\t\t\t\tcmp1-ord1.steamserver.net:443\n", ""},
        {"no server lines", "\"InstallConfigStore\"\r\n{\r\n}\r\n", ""},
        {"empty", "", ""},
        // Not configurations: nothing is marked.
        {"binary", std::string("\t\t\t\t\text1-hkg1.steamserver.net:443\n\0\x01", 37),
         "(unreadable)"},
        {"a host line out of grammar", "\t\"ext1_hkg1.steamserver.net:443\"\n", "(unreadable)"},
        {"a host line without a port", "\t\"ext1-hkg1.steamserver.net:\"\n", "(unreadable)"},
        {"a CM line without its value", "\t\t\t\t\"CM\"\n\text1-hkg1.steamserver.net:443\n",
         "(unreadable)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Configured(c.config), c.region);
    }
}

// Rows that tie (one host, shared addresses): the one launched is pointed at when it is one of
// them; otherwise the first, or the one whose addresses alone the "CM" line holds.
TEST(ConfiguredRegion, TiesGoToTheRegionLaunched) {
    struct Case {
        const char* name;
        std::string config;
        const char* launched;  // UTF-8
        const char* region;    // UTF-8; "" for none
    };
    const std::string rewriteOfSecond =
        "\t\t\t\t\"CM\"\t\t\"103.28.54.181:27017;103.28.54.165:27018\"\n"
        "\t\t\t\t\text1-hkg1.steamserver.net:443\n";
    const Case cases[] = {
        {"our rewrite of the second, launched", rewriteOfSecond, "香港备用", "香港备用"},
        {"the shared host alone, second launched", "\t\t\t\t\text1-hkg1.steamserver.net:443\n",
         "香港备用", "香港备用"},
        {"the shared host alone, another launched", "\t\t\t\t\text1-hkg1.steamserver.net:443\n",
         "新加坡", "香港"},
        {"a shared address alone, second launched", "\"CM\"\t\"103.28.54.165:27017\"\n", "香港备用",
         "香港备用"},
        {"a shared address alone, none launched", "\"CM\"\t\"103.28.54.165:27017\"\n", "", "香港"},
        {"an address of the first alone, second launched", "\"CM\"\t\"103.28.54.170:27017\"\n",
         "香港备用", "香港"},
        {"the second's rewrite, first launched", rewriteOfSecond, "香港", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<steam::ConfigServers> servers = steam::ReadConfigServers(c.config);
        ASSERT_TRUE(servers.has_value());
        EXPECT_EQ(Utf8(ConfiguredRegion(*servers, test_support::TwoHongKongRows(),
                                        text::Utf8ToCodePage936(c.launched).value_or("?"))),
                  c.region);
    }
}

}  // namespace
}  // namespace zandrel::app
