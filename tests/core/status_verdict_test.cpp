// The status line's two texts: the verdict on the last launch and where Steam last connected,
// from hand-written logs in Steam's grammar, a stored launch and a catalogue of two regions.
#include "app/status/status_verdict.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/code_page_936.h"
#include "two_regions.h"

namespace zandrel::app {
namespace {

using test_support::TwoRegions;
using test_support::Utf8;

std::string CodePage936(std::string_view utf8) {
    return text::Utf8ToCodePage936(utf8).value_or("(not code page 936)");
}

// A connection to `host` (a CM host's first label, or an address) completed at `stamp`, with
// a sign-in after it when `signedIn`.
std::string LoggedRun(std::string_view stamp, std::string_view host, bool signedIn = true) {
    const bool address = host.find('.') != std::string_view::npos;
    const std::string endpoint =
        address ? std::string(host) + ":27017" : std::string(host) + ".steamserver.net:443";
    const std::string completed = address ? std::string(host) + ":27017" : "103.28.54.9:443";
    const std::string transport = address ? "TCP" : "WebSocket";
    std::string log = "[" + std::string(stamp) + "] [Connecting, 0, 11] [U:1:0] Connect() " +
                      "starting connection (eNetQOSLevelHigh, " + endpoint + ", " + transport +
                      ")\r\n";
    log += "[" + std::string(stamp) + "] ConnectionCompleted() (" + completed + ", " + transport +
           ") local address (192.168.1.20:59961)\r\n";
    if (signedIn) {
        log += "[" + std::string(stamp) + "] [Logged On, 4, 7] [U:1:1] " +
               "RecvMsgClientLogOnResponse() : processing complete\r\n";
    } else {
        log += "[" + std::string(stamp) + "] RecvMsgClientLogOnResponse() : 'Try another CM' / " +
               "'Failure', ignored since we're not waiting for a logon response\r\n";
    }
    return log;
}

constexpr std::string_view kDropped =
    "[2026-12-21 09:50:00] [Logged On, 4, 7] [U:1:1] ConnectionDisconnected('Disconnected By "
    "Remote Host') : 'Failure' (103.28.54.9:443, WebSocket)\r\n"
    "[2026-12-21 09:50:11] [Logged Off, 0, 0] [U:1:1] StartAutoReconnect() will start in 11.0 "
    "seconds (attempt 1)\r\n";
constexpr std::string_view kElsewhere =
    "[2026-12-21 23:40:02] [Logged On, 4, 7] [U:1:1] RecvMsgClientLoggedOff('Logged In "
    "Elsewhere')\r\n"
    "[2026-12-21 23:40:02] [Logged Off, 4, 0] [U:1:1] ConnectionDisconnected('Disconnected By "
    "Remote Host') : 'Logged In Elsewhere' (103.28.54.9:443, WebSocket)\r\n";

struct VerdictCase {
    const char* name;
    std::string log;
    std::optional<data::RememberedLaunch> launch;  // region in UTF-8
    const char* verdict;                           // UTF-8
    const char* last;                              // UTF-8
    steam::LogAccess access = steam::LogAccess::kRead;
};

void PrintTo(const VerdictCase& c, std::ostream* out) {
    *out << c.name;
}

const data::RememberedLaunch kHongKongAt9{"香港", "2026-12-21 09:00:00"};
constexpr std::string_view kNow = "2026-12-21 10:00:00";

class VerdictCases : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictCases, SaysWhetherTheSwitchTook) {
    const VerdictCase& c = GetParam();
    steam::SteamLog log{.access = c.access, .history = {}};
    if (c.access == steam::LogAccess::kRead) {
        log.history = steam::ReadConnectionHistory(c.log, true);
    }
    StatusFacts facts{.log = &log, .launch = std::nullopt, .now = std::string(kNow)};
    if (c.launch) {
        facts.launch = data::RememberedLaunch{CodePage936(c.launch->region), c.launch->time};
    }
    const StatusLines lines = ComposeStatus(facts, TwoRegions());
    EXPECT_EQ(Utf8(lines.verdict), c.verdict);
    EXPECT_EQ(Utf8(lines.last), c.last);
    // The window text holds the lines shown, joined by CR LF.
    const std::string both =
        std::string(c.verdict) + (*c.verdict && *c.last ? "\r\n" : "") + std::string(c.last);
    EXPECT_EQ(Utf8(lines.Text()), both);
}

INSTANTIATE_TEST_SUITE_P(
    Texts,
    VerdictCases,
    ::testing::Values(
        // The launch came after the last connection: the old one is shown on the second line.
        VerdictCase{"LaunchAfterTheConnections", LoggedRun("2026-12-20 21:08:27", "ext1-hkg1"),
                    kHongKongAt9, "已选 香港：Steam 还没有连接",
                    "Steam 上次连接：香港 · 12-20 21:08"},
        VerdictCase{"NoConnectionAtAll", "", kHongKongAt9, "已选 香港：Steam 还没有连接",
                    "Steam 没有连接记录"},
        // After the launch Steam connected to the chosen region: one line says it all.
        VerdictCase{"Took",
                    LoggedRun("2026-12-20 21:08:27", "cmp2-sgp1") +
                        LoggedRun("2026-12-21 09:30:05", "ext1-hkg1"),
                    kHongKongAt9, "已生效：Steam 连接了 香港 · 12-21 09:30", ""},
        VerdictCase{"StampEqualToTheLaunchCounts", LoggedRun("2026-12-21 09:00:00", "ext1-hkg1"),
                    kHongKongAt9, "已生效：Steam 连接了 香港 · 12-21 09:00", ""},
        VerdictCase{"TookNotSignedIn", LoggedRun("2026-12-21 09:30:05", "ext1-hkg1", false),
                    kHongKongAt9, "已生效：Steam 连接了 香港（未登录）· 12-21 09:30", ""},
        VerdictCase{"NotTaken", LoggedRun("2026-12-21 09:30:05", "cmp1-sgp1"), kHongKongAt9,
                    "未生效：Steam 连接了 新加坡 · 12-21 09:30", ""},
        VerdictCase{"NotTakenBySiteNotListed", LoggedRun("2026-12-21 09:30:05", "cmp1-ord1", false),
                    kHongKongAt9,
                    "未生效：Steam 连接了 cmp1-ord1（不在列表中）（未登录）· 12-21 09:30", ""},
        VerdictCase{"NotTakenByAddress", LoggedRun("2026-12-21 09:30:05", "103.10.124.123"),
                    kHongKongAt9, "未生效：Steam 连接了 新加坡 · 12-21 09:30", ""},
        // The first connection after the launch is judged; a later one is the last connection.
        VerdictCase{"LaunchBetweenConnections",
                    LoggedRun("2026-12-21 08:59:59", "cmp1-sgp1") +
                        LoggedRun("2026-12-21 09:30:05", "ext1-hkg1") +
                        LoggedRun("2026-12-21 09:40:00", "cmp1-sgp1"),
                    kHongKongAt9, "已生效：Steam 连接了 香港 · 12-21 09:30",
                    "Steam 上次连接：新加坡 · 12-21 09:40"},
        // Stamps without a date never count as after the launch.
        VerdictCase{"UndatedStampsDoNotCount",
                    LoggedRun("09:30:05", "ext1-hkg1") +
                        "[2026-12-21 09:31:00] ConnectionCompleted() "
                        "(103.10.124.123:27017, TCP)\r\n",
                    kHongKongAt9, "未生效：Steam 连接了 新加坡（未登录）· 12-21 09:31", ""},
        VerdictCase{"OnlyUndatedStamps", LoggedRun("09:30:05", "ext1-hkg1"), kHongKongAt9,
                    "已选 香港：Steam 还没有连接", "Steam 上次连接：香港 · 09:30"},
        // What happened to the judged connection since is the second line's news.
        VerdictCase{"TookThenDropped",
                    LoggedRun("2026-12-21 09:30:05", "ext1-hkg1") + std::string(kDropped),
                    kHongKongAt9, "已生效：Steam 连接了 香港 · 12-21 09:30",
                    "Steam 上次连接：香港 · 12-21 09:30，已断开"},
        VerdictCase{"TookThenLoggedInElsewhere",
                    LoggedRun("2026-12-21 09:30:05", "ext1-hkg1") + std::string(kElsewhere),
                    kHongKongAt9, "已生效：Steam 连接了 香港 · 12-21 09:30",
                    "Steam 在别处登录，已断开 · 12-21 23:40"},
        // No launch stored: the last connection alone, with its new cases.
        VerdictCase{"NoLaunch", LoggedRun("2026-12-20 21:08:27", "ext1-hkg1"), std::nullopt, "",
                    "Steam 上次连接：香港 · 12-20 21:08"},
        VerdictCase{"NoLaunchDropped",
                    LoggedRun("2026-12-21 09:30:05", "ext1-hkg1") + std::string(kDropped),
                    std::nullopt, "", "Steam 上次连接：香港 · 12-21 09:30，已断开"},
        VerdictCase{"NoLaunchElsewhere",
                    LoggedRun("2026-12-21 09:30:05", "ext1-hkg1") + std::string(kElsewhere),
                    std::nullopt, "", "Steam 在别处登录，已断开 · 12-21 23:40"},
        // Dropped, then connected again: the new connection is not dropped.
        VerdictCase{"DroppedThenConnectedAgain",
                    LoggedRun("2026-12-21 09:30:05", "ext1-hkg1") + std::string(kDropped) +
                        LoggedRun("2026-12-21 09:51:00", "ext1-hkg1"),
                    std::nullopt, "", "Steam 上次连接：香港 · 12-21 09:51"},
        // A stored launch that does not count: no verdict, no box.
        VerdictCase{"RegionNotInTheList", LoggedRun("2026-12-21 09:30:05", "ext1-hkg1"),
                    data::RememberedLaunch{"日本东京", "2026-12-21 09:00:00"}, "",
                    "Steam 上次连接：香港 · 12-21 09:30"},
        VerdictCase{"NotACalendarTime", LoggedRun("2026-12-21 09:30:05", "ext1-hkg1"),
                    data::RememberedLaunch{"香港", "2026-02-30 09:00:00"}, "",
                    "Steam 上次连接：香港 · 12-21 09:30"},
        VerdictCase{"MoreThanADayAhead", LoggedRun("2026-12-21 09:30:05", "ext1-hkg1"),
                    data::RememberedLaunch{"香港", "2026-12-22 10:00:01"}, "",
                    "Steam 上次连接：香港 · 12-21 09:30"},
        VerdictCase{"ADayAheadStillCounts", LoggedRun("2026-12-21 09:30:05", "ext1-hkg1"),
                    data::RememberedLaunch{"香港", "2026-12-22 10:00:00"},
                    "已选 香港：Steam 还没有连接", "Steam 上次连接：香港 · 12-21 09:30"},
        // Nothing read: the reason alone, no verdict.
        VerdictCase{"NoSteamPath", "", kHongKongAt9, "", "未找到 Steam",
                    steam::LogAccess::kNoSteamPath},
        VerdictCase{"Unreadable", "", kHongKongAt9, "", "无法读取 Steam 的连接记录",
                    steam::LogAccess::kUnreadable}),
    [](const testing::TestParamInfo<VerdictCase>& param) { return std::string(param.param.name); });

// The tip: the whole text, then the last five connections, newest first.
TEST(StatusTip, ListsTheLastFiveConnectionsNewestFirst) {
    std::string text;
    for (const char* minute : {"01", "02", "03", "04", "05", "06"}) {
        text += LoggedRun(std::string("2026-12-21 09:") + minute + ":00",
                          minute[1] == '3' ? "cmp1-sgp1" : "ext1-hkg1", minute[1] != '5');
    }
    text += LoggedRun("09:07:00", "cmp1-ord1");
    steam::SteamLog log{.access = steam::LogAccess::kRead,
                        .history = steam::ReadConnectionHistory(text, true)};
    const StatusFacts facts{
        .log = &log,
        .launch = data::RememberedLaunch{CodePage936("香港"), "2026-12-21 09:02:30"},
        .now = std::string(kNow)};
    EXPECT_EQ(Utf8(ComposeStatus(facts, TwoRegions()).tip),
              "未生效：Steam 连接了 新加坡 · 12-21 09:03\r\n"
              "Steam 上次连接：cmp1-ord1（不在列表中）· 09:07\r\n"
              "09:07  cmp1-ord1（不在列表中）\r\n"
              "12-21 09:06  香港\r\n"
              "12-21 09:05  香港（未登录）\r\n"
              "12-21 09:04  香港\r\n"
              "12-21 09:03  新加坡");
}

}  // namespace
}  // namespace zandrel::app
