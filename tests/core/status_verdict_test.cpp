// The status line's two texts: the verdict on the last launch and where Steam last connected,
// from hand-written logs in Steam's grammar, a stored launch and a catalogue of two regions.
#include "app/status/status_verdict.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/status/site_naming.h"
#include "data/server_catalogue.h"
#include "text/code_page_936.h"
#include "two_regions.h"

namespace zandrel::app {
namespace {

using test_support::BuiltInList;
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
    bool cutShort = false;  // what was read of the log does not reach back to the launch
};

void PrintTo(const VerdictCase& c, std::ostream* out) {
    *out << c.name;
}

const data::RememberedLaunch kHongKongAt9{"香港", "2026-12-21 09:00:00"};
constexpr std::string_view kNow = "2026-12-21 10:00:00";

class VerdictCases : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictCases, SaysWhetherTheSwitchTook) {
    const VerdictCase& c = GetParam();
    steam::SteamLog log{.access = c.access, .history = {}, .cutShort = c.cutShort};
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
        // A completion in the launch's own second is the old Steam's: the new one cannot
        // connect within its first second.
        VerdictCase{"StampInTheLaunchsSecondIsTheOldSteams",
                    LoggedRun("2026-12-21 09:00:00", "ext1-hkg1") +
                        LoggedRun("2026-12-21 09:00:07", "cmp1-sgp1"),
                    kHongKongAt9, "未生效：Steam 连接了 新加坡 · 12-21 09:00", ""},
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
        // A new connection ends the sign-in ended elsewhere, signed in or not.
        VerdictCase{"ElsewhereThenConnectedNotSignedIn",
                    LoggedRun("2026-12-21 09:30:05", "ext1-hkg1") + std::string(kElsewhere) +
                        LoggedRun("2026-12-22 08:00:00", "cmp1-sgp1", false),
                    std::nullopt, "", "Steam 上次连接：新加坡（未登录）· 12-22 08:00"},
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
        // A launch later than now: the clock was set back since (or summer time ended), so
        // the log's stamps cannot be set against it.
        VerdictCase{"ClockSetBackSinceTheLaunch", LoggedRun("2026-12-21 09:45:00", "ext1-hkg1"),
                    data::RememberedLaunch{"香港", "2026-12-21 10:30:00"}, "",
                    "Steam 上次连接：香港 · 12-21 09:45"},
        VerdictCase{"ASecondAhead", LoggedRun("2026-12-21 09:30:05", "ext1-hkg1"),
                    data::RememberedLaunch{"香港", "2026-12-21 10:00:01"}, "",
                    "Steam 上次连接：香港 · 12-21 09:30"},
        // A launch in this very second counts; what completed in it is the old Steam's.
        VerdictCase{"LaunchedThisSecond", LoggedRun("2026-12-21 10:00:00", "ext1-hkg1"),
                    data::RememberedLaunch{"香港", "2026-12-21 10:00:00"},
                    "已选 香港：Steam 还没有连接", "Steam 上次连接：香港 · 12-21 10:00"},
        // What was read does not reach back to the launch: an earlier connection after it
        // may be unread, so there is no verdict.
        VerdictCase{"ReadDoesNotReachTheLaunch", LoggedRun("2026-12-21 09:30:05", "cmp1-sgp1"),
                    kHongKongAt9, "", "Steam 上次连接：新加坡 · 12-21 09:30",
                    steam::LogAccess::kRead, true},
        // Nothing read: the reason alone, no verdict.
        VerdictCase{"NoSteamPath", "", kHongKongAt9, "", "未找到 Steam",
                    steam::LogAccess::kNoSteamPath},
        VerdictCase{"Unreadable", "", kHongKongAt9, "", "无法读取 Steam 的连接记录",
                    steam::LogAccess::kUnreadable}),
    [](const testing::TestParamInfo<VerdictCase>& param) { return std::string(param.param.name); });

// The status line for `log` after a launch of `launched` (UTF-8) at 12-21 09:00, an hour
// before now.
StatusLines StatusAfterALaunch(const std::string& log,
                               std::string_view launched,
                               const IniDocument& list) {
    const steam::SteamLog read{.access = steam::LogAccess::kRead,
                               .history = steam::ReadConnectionHistory(log, true)};
    const StatusFacts facts{
        .log = &read,
        .launch = data::RememberedLaunch{CodePage936(launched), "2026-12-21 09:00:00"},
        .now = std::string(kNow)};
    return ComposeStatus(facts, list);
}

// Where regions of the list tie for a connection, the one launched is named: the switch took.
TEST(StatusVerdict, TiesGoToTheRegionLaunched) {
    struct Case {
        const char* name;
        IniDocument (*list)();
        const char* launched;  // UTF-8
        std::string log;
        const char* text;  // UTF-8
    };
    const Case cases[] = {
        // Both Wuxi regions carry sha2; the address is in neither list.
        {"a shared code", BuiltInList, "江苏无锡电信",
         LoggedRun("2026-12-21 09:30:05", "cm2-ct-sha2"),
         "已生效：Steam 连接了 江苏无锡电信 · 12-21 09:30"},
        {"a shared code, the other launched", BuiltInList, "江苏无锡联通",
         LoggedRun("2026-12-21 09:30:05", "cm2-ct-sha2"),
         "已生效：Steam 连接了 江苏无锡联通 · 12-21 09:30"},
        // A shared address, and the host both rows name; the last connection, a later one to
        // the same server, is named alike.
        {"a shared address", test_support::TwoHongKongRows, "香港备用",
         LoggedRun("2026-12-21 09:30:05", "103.28.54.165") +
             LoggedRun("2026-12-21 09:40:00", "ext1-hkg1"),
         "已生效：Steam 连接了 香港备用 · 12-21 09:30\r\nSteam 上次连接：香港备用 · 12-21 09:40"},
        // No tie: an address of Singapore's list names Singapore.
        {"no tie", test_support::TwoRegions, "香港",
         LoggedRun("2026-12-21 09:30:05", "103.10.124.123"),
         "未生效：Steam 连接了 新加坡 · 12-21 09:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8(StatusAfterALaunch(c.log, c.launched, c.list()).Text()), c.text);
    }
}

// Steam's directory before an attempt at `stamp`: it answered, or its call failed.
std::string Directory(std::string_view stamp, bool answered) {
    return "[" + std::string(stamp) +
           (answered ? "] GetCMListForConnect -- got 16 Netfilter CMs and 344 WebSocket CMs\r\n"
                     : "] GetCMListForConnect -- web API call failed (status = 0)\r\n");
}

constexpr std::string_view kDirectoryTip =
    "Steam 每次连接前会向 Steam 目录索取服务器；这次目录应答了，Steam 从中选了测得最快的服务器，"
    "没有用配置文件中的列表。只有目录没有应答时，Steam 才用配置文件中的列表。";
constexpr std::string_view kCachedListTip =
    "这次 Steam 没有从 Steam 目录取得服务器，用了配置文件中的列表。";

// Where the judged attempt took its servers: on the second line when it is free and the
// cause is news, after the text in the tip whenever it is known.
TEST(StatusVerdict, TellsWhereTheAttemptTookItsServers) {
    struct Case {
        const char* name;
        std::string log;
        std::string text;  // UTF-8
        std::string tip;   // UTF-8
    };
    const std::string took = "已生效：Steam 连接了 香港 · 12-21 09:30";
    const std::string notTaken = "未生效：Steam 连接了 新加坡 · 12-21 09:30";
    const Case cases[] = {
        {"not taken, the directory's servers",
         Directory("2026-12-21 09:30:00", true) + LoggedRun("2026-12-21 09:30:05", "cmp1-sgp1"),
         notTaken + "\r\n原因：Steam 改用了目录给的服务器",
         notTaken + "\r\n原因：Steam 改用了目录给的服务器\r\n" + std::string(kDirectoryTip) +
             "\r\n12-21 09:30  新加坡"},
        {"taken, the cached list",
         Directory("2026-12-21 09:30:00", false) + LoggedRun("2026-12-21 09:30:05", "ext1-hkg1"),
         took + "\r\nSteam 用了配置文件中的服务器",
         took + "\r\nSteam 用了配置文件中的服务器\r\n" + std::string(kCachedListTip) +
             "\r\n12-21 09:30  香港"},
        // Steam's own choice happened to be the region: no second line.
        {"taken, the directory's servers",
         Directory("2026-12-21 09:30:00", true) + LoggedRun("2026-12-21 09:30:05", "ext1-hkg1"),
         took, took + "\r\n" + std::string(kDirectoryTip) + "\r\n12-21 09:30  香港"},
        {"not taken, the cached list",
         Directory("2026-12-21 09:30:00", false) + LoggedRun("2026-12-21 09:30:05", "cmp1-sgp1"),
         notTaken, notTaken + "\r\n" + std::string(kCachedListTip) + "\r\n12-21 09:30  新加坡"},
        {"not known", LoggedRun("2026-12-21 09:30:05", "cmp1-sgp1"), notTaken,
         notTaken + "\r\n12-21 09:30  新加坡"},
        // The directory answered a later attempt only: the judged one's cause is not known.
        {"a later attempt's outcome",
         LoggedRun("2026-12-21 09:30:05", "cmp1-sgp1") + std::string(kDropped) +
             Directory("2026-12-21 09:51:00", true) + LoggedRun("2026-12-21 09:51:00", "cmp1-sgp1"),
         notTaken + "\r\nSteam 上次连接：新加坡 · 12-21 09:51",
         notTaken + "\r\nSteam 上次连接：新加坡 · 12-21 09:51\r\n12-21 09:51  新加坡\r\n12-21 "
                    "09:30  新加坡"},
        // The second line tells of a later connection, or of the drop: the cause is the tip's.
        {"a later connection",
         Directory("2026-12-21 09:30:00", true) + LoggedRun("2026-12-21 09:30:05", "cmp1-sgp1") +
             std::string(kDropped) + LoggedRun("2026-12-21 09:51:00", "ext1-hkg1"),
         notTaken + "\r\nSteam 上次连接：香港 · 12-21 09:51",
         notTaken + "\r\nSteam 上次连接：香港 · 12-21 09:51\r\n" + std::string(kDirectoryTip) +
             "\r\n12-21 09:51  香港\r\n12-21 09:30  新加坡"},
        {"dropped since",
         Directory("2026-12-21 09:30:00", false) + LoggedRun("2026-12-21 09:30:05", "ext1-hkg1") +
             std::string(kDropped),
         took + "\r\nSteam 上次连接：香港 · 12-21 09:30，已断开",
         took + "\r\nSteam 上次连接：香港 · 12-21 09:30，已断开\r\n" + std::string(kCachedListTip) +
             "\r\n12-21 09:30  香港"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StatusLines lines = StatusAfterALaunch(c.log, "香港", TwoRegions());
        EXPECT_EQ(Utf8(lines.Text()), c.text);
        EXPECT_EQ(Utf8(lines.tip), c.tip);
    }
}

// Steam's own figures of the regions: a line for the tip of each listed region's figure, the
// host named as the status line names it (the launched region where rows tie); none for a
// site not listed.
TEST(StatusVerdict, SteamsOwnFiguresOfTheRegions) {
    struct Case {
        const char* name;
        IniDocument (*list)();
        const char* launched;                                      // UTF-8
        std::vector<std::pair<std::string, std::string>> figures;  // UTF-8
    };
    const std::string log =
        "[2026-12-20 21:08:19] [Connecting, 0, 0] [U:1:0] PingWebSocketCM() "
        "(ext1-hkg1.steamserver.net:443) results: 35.4896ms + load 42.0000\r\n"
        "[2026-12-20 21:08:19] [Connecting, 0, 0] [U:1:0] PingWebSocketCM() "
        "(cmp1-ord1.steamserver.net:443) results: 12.0ms + load 42.0000\r\n"
        "[2026-12-20 21:49:21] [Connecting, 4, 0] [U:1:1000001] Existing WebSocket ping data "
        "(cmp1-sgp1.steamserver.net:443) results: 63.5138ms + load 49.0000 (26164 seconds "
        "ago)\r\n";
    const Case cases[] = {
        {"two regions",
         test_support::TwoRegions,
         "香港",
         {{"香港", "Steam 测得 35 ms · 12-20 21:08"},
          {"新加坡", "Steam 测得 64 ms · 12-20 14:33"}}},
        {"rows that tie, the second launched",
         test_support::TwoHongKongRows,
         "香港备用",
         {{"香港备用", "Steam 测得 35 ms · 12-20 21:08"}}},
        {"rows that tie, none of them launched",
         test_support::TwoHongKongRows,
         "新加坡",
         {{"香港", "Steam 测得 35 ms · 12-20 21:08"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IniDocument list = c.list();
        const SiteNamer namer(list);
        const steam::SteamLog read{.access = steam::LogAccess::kRead,
                                   .history = steam::ReadConnectionHistory(
                                       log, true, namer.PingSitesOf(CodePage936(c.launched)))};
        const StatusFacts facts{
            .log = &read,
            .launch = data::RememberedLaunch{CodePage936(c.launched), "2026-12-21 09:00:00"},
            .now = std::string(kNow)};
        std::vector<std::pair<std::string, std::string>> figures;
        for (const auto& [region, figure] : ComposeStatus(facts, list).figureTips) {
            figures.emplace_back(Utf8(region), Utf8(figure));
        }
        EXPECT_EQ(figures, c.figures);
    }
}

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

// The parts of each line that the drawing treats on their own: the verdict word and what it
// says, the words a line can do without, and the name that is shortened (without its marks).
struct PartsCase {
    const char* name;
    std::string log;
    const char* verdictWord;  // UTF-8, as every text below
    bool took;
    const char* verdictSpare;
    const char* verdictName;
    const char* lastSpare;
    const char* lastName;
};

void PrintTo(const PartsCase& c, std::ostream* out) {
    *out << c.name;
}

class StatusLineParts : public ::testing::TestWithParam<PartsCase> {};

TEST_P(StatusLineParts, MarkWhatTheDrawingTreatsOnItsOwn) {
    const PartsCase& c = GetParam();
    steam::SteamLog log{.access = steam::LogAccess::kRead,
                        .history = steam::ReadConnectionHistory(c.log, true)};
    const StatusFacts facts{
        .log = &log,
        .launch = data::RememberedLaunch{CodePage936(kHongKongAt9.region), kHongKongAt9.time},
        .now = std::string(kNow)};
    const StatusLines lines = ComposeStatus(facts, TwoRegions());
    const auto part = [](const std::string& text, const TextPart& span) {
        return Utf8(std::string_view(text).substr(span.start, span.length));
    };
    EXPECT_EQ(part(lines.verdict, lines.verdictParts.verdict), c.verdictWord);
    EXPECT_EQ(lines.verdictParts.took, c.took);
    EXPECT_EQ(part(lines.verdict, lines.verdictParts.spare), c.verdictSpare);
    EXPECT_EQ(part(lines.verdict, lines.verdictParts.name), c.verdictName);
    EXPECT_EQ(part(lines.last, lines.lastParts.verdict), "");
    EXPECT_EQ(part(lines.last, lines.lastParts.spare), c.lastSpare);
    EXPECT_EQ(part(lines.last, lines.lastParts.name), c.lastName);
}

INSTANTIATE_TEST_SUITE_P(
    Parts,
    StatusLineParts,
    ::testing::Values(
        PartsCase{"TookNotSignedIn", LoggedRun("2026-12-21 09:30:05", "ext1-hkg1", false), "已生效",
                  true, "Steam 连接了 ", "香港", "", ""},
        PartsCase{"NotTakenBySiteNotListed", LoggedRun("2026-12-21 09:30:05", "cmp1-ord1", false),
                  "未生效", false, "Steam 连接了 ", "cmp1-ord1", "", ""},
        PartsCase{"NotTakenThenLastConnectionElsewhere",
                  LoggedRun("2026-12-21 09:30:05", "cmp1-sgp1") +
                      LoggedRun("2026-12-21 09:40:00", "cmp1-ord1", false),
                  "未生效", false, "Steam 连接了 ", "新加坡", "Steam ", "cmp1-ord1"},
        // The chosen region is a name too, but no verdict word.
        PartsCase{"ChosenNotYetConnected", LoggedRun("2026-12-20 21:08:27", "ext1-hkg1"), "", false,
                  "", "香港", "Steam ", "香港"},
        PartsCase{"TookThenLoggedInElsewhere",
                  LoggedRun("2026-12-21 09:30:05", "ext1-hkg1") + std::string(kElsewhere), "已生效",
                  true, "Steam 连接了 ", "香港", "", ""}),
    [](const testing::TestParamInfo<PartsCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zandrel::app
