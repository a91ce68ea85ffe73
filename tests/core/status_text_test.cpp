#include "app/status/status_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/code_page_936.h"
#include "two_regions.h"

namespace zandrel::app {
namespace {

using steam::LoggedConnection;

using test_support::TwoRegions;
using test_support::Utf8;

struct TextCase {
    const char* name;
    std::optional<LoggedConnection> last;
    const char* text;  // UTF-8
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class LastConnectionTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(LastConnectionTexts, NamesTheSiteAndTheTime) {
    const TextCase& c = GetParam();
    EXPECT_EQ(Utf8(LastConnectionText(c.last, TwoRegions(), "")), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts,
    LastConnectionTexts,
    ::testing::Values(
        TextCase{"NoConnection", std::nullopt, "Steam 没有连接记录"},
        TextCase{"SignedInByHostCode",
                 LoggedConnection{"ext1-hkg1.steamserver.net:443", "103.28.54.165:443", "WebSocket",
                                  "2026-12-20 21:08:27", true},
                 "Steam 上次连接：香港 · 12-20 21:08"},
        TextCase{"NotSignedIn",
                 LoggedConnection{"ext1-hkg1.steamserver.net:443", "103.28.54.165:443", "WebSocket",
                                  "2026-12-20 21:08:27", false},
                 "Steam 上次连接：香港（未登录）· 12-20 21:08"},
        TextCase{"TimeOnlyStamp",
                 LoggedConnection{"ext1-hkg1.steamserver.net:443", "103.28.54.165:443", "WebSocket",
                                  "07:02:59", true},
                 "Steam 上次连接：香港 · 07:02"},
        TextCase{"NoStamp",
                 LoggedConnection{"ext1-hkg1.steamserver.net:443", "103.28.54.165:443", "WebSocket",
                                  "", false},
                 "Steam 上次连接：香港（未登录）"},
        // Another host of the same datacenter names the region; upper case too.
        TextCase{"OtherHostSameCode",
                 LoggedConnection{"CMP1-SGP1.steamserver.net:27023", "103.10.124.200:27023",
                                  "WebSocket", "2026-01-02 03:04:05", true},
                 "Steam 上次连接：新加坡 · 01-02 03:04"},
        // A host of a datacenter we do not list, but an address of a listed region, any port.
        TextCase{"AddressOfARegion",
                 LoggedConnection{"cmp2-ord1.steamserver.net:443", "103.28.54.181:443", "WebSocket",
                                  "2026-12-20 07:02:00", true},
                 "Steam 上次连接：香港 · 12-20 07:02"},
        TextCase{"AddressEndpoint",
                 LoggedConnection{"103.10.124.123:27017", "103.10.124.123:27017", "TCP",
                                  "2026-12-20 07:02:00", false},
                 "Steam 上次连接：新加坡（未登录）· 12-20 07:02"},
        TextCase{"HostNotListed",
                 LoggedConnection{"cmp1-ord1.steamserver.net:443", "162.254.193.6:443", "WebSocket",
                                  "2026-12-20 07:02:41", true},
                 "Steam 上次连接：cmp1-ord1（不在列表中）· 12-20 07:02"},
        TextCase{"AddressNotListed",
                 LoggedConnection{"", "162.254.193.6:27017", "TCP", "07:02:41", false},
                 "Steam 上次连接：162.254.193.6（不在列表中）（未登录）· 07:02"},
        TextCase{"HostWithoutCodeNotListed",
                 LoggedConnection{"cm.steamserver.net:443", "1.2.3.4:443", "WebSocket", "07:02:41",
                                  true},
                 "Steam 上次连接：cm（不在列表中）· 07:02"}));

}  // namespace
}  // namespace zandrel::app
