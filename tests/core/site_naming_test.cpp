#include "app/status/site_naming.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "text/code_page_936.h"
#include "two_regions.h"

namespace zandrel::app {
namespace {

using test_support::BuiltInList;
using test_support::Utf8;

// A user's list where two regions share the datacenter code fra1, the second one by a host
// of its own, and a third region follows with a code of its own.
IniDocument SharedCodeList() {
    return test_support::CatalogueOf(
        "[Server]\r\n"
        "法兰克福一=162.254.197.38:27017;162.254.197.39:27017\r\n"
        "法兰克福一_CM=ext1-fra1.steamserver.net:443\r\n"
        "法兰克福二=162.254.197.54:27017;155.133.226.70:27017\r\n"
        "法兰克福二_CM=EXT2-FRA1.steamserver.net:443\r\n"
        "卢森堡=146.66.152.10:27017\r\n"
        "卢森堡_CM=ext1-lux1.steamserver.net:443\r\n");
}

enum class List { kBuiltIn, kSharedCode, kSharedAddress };

struct NamingCase {
    const char* name;
    List list;
    const char* endpoint;
    const char* address;
    const char* region;         // UTF-8; empty when none is named
    const char* launched = "";  // UTF-8: the region of the last launch, or empty
};

void PrintTo(const NamingCase& c, std::ostream* out) {
    *out << c.name;
}

class SiteNaming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(SiteNaming, NamesTheRegionOfTheConnection) {
    const NamingCase& c = GetParam();
    const IniDocument catalogue = c.list == List::kBuiltIn      ? BuiltInList()
                                  : c.list == List::kSharedCode ? SharedCodeList()
                                                                : test_support::TwoHongKongRows();
    const std::string name = SiteRegionName(c.endpoint, c.address, catalogue,
                                            text::Utf8ToCodePage936(c.launched).value_or("?"));
    EXPECT_EQ(Utf8(name), c.region);
}

INSTANTIATE_TEST_SUITE_P(
    Rows,
    SiteNaming,
    ::testing::Values(
        // Both Wuxi regions carry sha2: each one's own host names it, whatever the address.
        NamingCase{"OwnHostOfSecondWithSharedCode", List::kBuiltIn,
                   "cm1-ct-sha2.steamserver.net:443", "180.101.192.199:443", "江苏无锡电信"},
        NamingCase{"OwnHostOfFirstWithSharedCode", List::kBuiltIn,
                   "cm1-cu-sha2.steamserver.net:443", "203.80.149.67:443", "江苏无锡联通"},
        NamingCase{"OwnHostAnyCaseAndPort", List::kBuiltIn, "CM1-CT-SHA2.SteamServer.net:27020",
                   "1.2.3.4:27020", "江苏无锡电信"},
        NamingCase{"OwnHostBeforeAnotherRegionsAddress", List::kBuiltIn,
                   "cm1-ct-sha2.steamserver.net:443", "203.80.149.67:443", "江苏无锡电信"},
        // Another host of the shared code: the address tells the two apart...
        NamingCase{"SharedCodeAddressOfSecond", List::kBuiltIn, "cmp5-sha2.steamserver.net:443",
                   "121.46.225.11:27019", "江苏无锡电信"},
        NamingCase{"SharedCodeAddressOfFirst", List::kBuiltIn, "cmp5-sha2.steamserver.net:443",
                   "203.80.149.104:443", "江苏无锡联通"},
        // ...and when it does not, the first of them in list order stands for both.
        NamingCase{"SharedCodeUnknownAddress", List::kBuiltIn, "cmp5-sha2.steamserver.net:443",
                   "1.2.3.4:443", "江苏无锡联通"},
        NamingCase{"SharedCodeAddressOfAnotherCode", List::kBuiltIn,
                   "cmp5-sha2.steamserver.net:443", "103.28.54.165:443", "江苏无锡联通"},
        NamingCase{"SharedCodeNoAddress", List::kBuiltIn, "cmp5-sha2.steamserver.net:443", "",
                   "江苏无锡联通"},
        // The host's code comes before the address.
        NamingCase{"HostBeforeAddress", List::kBuiltIn, "ext1-hkg1.steamserver.net:443",
                   "103.10.124.123:443", "香港"},
        NamingCase{"CodeBeforeAddress", List::kBuiltIn, "cmp2-hkg1.steamserver.net:27021",
                   "103.10.124.123:27021", "香港"},
        NamingCase{"CodeOfTheLastRegion", List::kBuiltIn, "cmp1-mad1.steamserver.net:443",
                   "1.2.3.4:443", "西班牙马德里"},
        NamingCase{"UnknownCodeThenAddress", List::kBuiltIn, "cmp2-ord1.steamserver.net:443",
                   "155.133.246.35:443", "西班牙马德里"},
        NamingCase{"AddressEndpoint", List::kBuiltIn, "180.101.192.200:27018",
                   "180.101.192.200:27018", "江苏无锡电信"},
        NamingCase{"NoEndpoint", List::kBuiltIn, "", "103.28.54.181:27017", "香港"},
        NamingCase{"NothingKnown", List::kBuiltIn, "cmp2-ord1.steamserver.net:443", "1.2.3.4:443",
                   ""},
        NamingCase{"HostWithoutCodeNothingKnown", List::kBuiltIn, "cm.steamserver.net:443", "", ""},
        // A user's list with two regions of one code.
        NamingCase{"UserOwnHostOfSecond", List::kSharedCode, "ext2-fra1.steamserver.net:443",
                   "162.254.197.38:443", "法兰克福二"},
        NamingCase{"UserSharedCodeAddressOfSecond", List::kSharedCode,
                   "cmp3-fra1.steamserver.net:443", "155.133.226.70:443", "法兰克福二"},
        NamingCase{"UserSharedCodeUnknownAddress", List::kSharedCode,
                   "cmp3-fra1.steamserver.net:443", "10.0.0.1:443", "法兰克福一"},
        NamingCase{"UserCodeOfOneRegion", List::kSharedCode, "cmp1-lux1.steamserver.net:443",
                   "162.254.197.54:443", "卢森堡"},
        // Where regions tie, the one launched is named; elsewhere the rules above stand.
        NamingCase{"SharedCodeUnknownAddressLaunchedSecond", List::kBuiltIn,
                   "cm2-ct-sha2.steamserver.net:443", "1.2.3.4:443", "江苏无锡电信",
                   "江苏无锡电信"},
        NamingCase{"SharedCodeUnknownAddressLaunchedElsewhere", List::kBuiltIn,
                   "cm2-ct-sha2.steamserver.net:443", "1.2.3.4:443", "江苏无锡联通", "香港"},
        NamingCase{"SharedCodeAddressOfFirstLaunchedSecond", List::kBuiltIn,
                   "cmp5-sha2.steamserver.net:443", "203.80.149.104:443", "江苏无锡联通",
                   "江苏无锡电信"},
        NamingCase{"OwnHostOfFirstLaunchedSecond", List::kBuiltIn,
                   "cm1-cu-sha2.steamserver.net:443", "1.2.3.4:443", "江苏无锡联通",
                   "江苏无锡电信"},
        NamingCase{"SharedHostAddressOfFirstLaunchedSecond", List::kSharedAddress,
                   "ext1-hkg1.steamserver.net:443", "103.28.54.170:443", "香港备用", "香港备用"},
        NamingCase{"SharedHostAddressOfSecondLaunchedFirst", List::kSharedAddress,
                   "ext1-hkg1.steamserver.net:443", "103.28.54.181:443", "香港", "香港"},
        NamingCase{"SharedHostAddressOfSecondNoLaunch", List::kSharedAddress,
                   "ext1-hkg1.steamserver.net:443", "103.28.54.181:443", "香港备用"},
        NamingCase{"SharedAddressLaunchedSecond", List::kSharedAddress, "103.28.54.165:27017",
                   "103.28.54.165:27017", "香港备用", "香港备用"},
        NamingCase{"SharedAddressLaunchedFirst", List::kSharedAddress, "103.28.54.165:27017",
                   "103.28.54.165:27017", "香港", "香港"},
        NamingCase{"AddressOfSecondOnlyLaunchedFirst", List::kSharedAddress, "",
                   "103.28.54.181:27017", "香港备用", "香港"}));

}  // namespace
}  // namespace zandrel::app
