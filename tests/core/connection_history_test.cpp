// The connection history the status line's verdict is built from: every completed connection,
// the drops of each, and a sign-in ended elsewhere. Hand-written logs in Steam's grammar.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "steam/connection_log.h"

namespace zandrel::steam {
namespace {

constexpr std::string_view kHongKongRun =
    "[2026-12-20 21:08:18] Client version: 1794536281\r\n"
    "[2026-12-20 21:08:19] [Connecting, 4, 0] [U:1:1000001] PingWebSocketCM() "
    "(ext1-hkg1.steamserver.net:443) starting...\r\n"
    "[2026-12-20 21:08:27] [Connecting, 0, 11] [U:1:0] Connect() starting connection "
    "(eNetQOSLevelHigh, ext1-hkg1.steamserver.net:443, WebSocket)\r\n"
    "[2026-12-20 21:08:27] [Connecting, 0, 11] [U:1:0] ConnectionCompleted() "
    "(103.28.54.165:443, WebSocket) local address (192.168.1.20:59961)\r\n"
    "[2026-12-20 21:08:28] [Logging On, 4, 7] [U:1:1000001] RecvMsgClientLogOnResponse() : "
    "[U:1:1000001] 'OK'\r\n"
    "[2026-12-20 21:08:28] [Logged On, 4, 7] [U:1:1000001] RecvMsgClientLogOnResponse() : "
    "processing complete\r\n";

constexpr std::string_view kElsewhere =
    "[2026-12-20 23:40:02] [Logged On, 4, 7] [U:1:1000001] "
    "RecvMsgClientLoggedOff('Logged In Elsewhere')\r\n"
    "[2026-12-20 23:40:02] [Logged Off, 4, 0] [U:1:1000001] ConnectionDisconnected('Disconnected "
    "By Remote Host') : 'Logged In Elsewhere' (103.28.54.165:443, WebSocket)\r\n"
    "[2026-12-20 23:40:02] [Logged Off, 4, 0] [U:1:1000001] ConnectionDisconnected() not auto "
    "reconnecting due to Logged In Elsewhere\r\n";

constexpr std::string_view kSingaporeRun =
    "[2026-12-21 08:00:01] Connect() starting connection (eNetQOSLevelHigh, "
    "ext2-sgp1.steamserver.net:443, WebSocket)\r\n"
    "[2026-12-21 08:00:01] ConnectionCompleted() (103.10.124.123:443, WebSocket)\r\n"
    "[2026-12-21 08:00:02] [Logged On, 4, 7] [U:1:1000001] RecvMsgClientLogOnResponse() : "
    "processing complete\r\n";

const LoggedConnection kHongKong{"ext1-hkg1.steamserver.net:443", "103.28.54.165:443", "WebSocket",
                                 "2026-12-20 21:08:27", true};
const LoggedConnection kSingapore{"ext2-sgp1.steamserver.net:443", "103.10.124.123:443",
                                  "WebSocket", "2026-12-21 08:00:01", true};

std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts) {
        joined.append(part);
    }
    return joined;
}

// A drop with its reconnects counted up to `attempts`.
std::string Dropped(std::string_view address, int attempts) {
    std::string log =
        "[2026-12-21 01:00:00] [Logged On, 4, 7] [U:1:1000001] "
        "ConnectionDisconnected('Disconnected By Remote Host') : 'Failure' (" +
        std::string(address) + ", WebSocket)\r\n";
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        log +=
            "[2026-12-21 01:00:11] [Logged Off, 0, 0] [U:1:1000001] StartAutoReconnect() will "
            "start in 11.0 seconds (attempt " +
            std::to_string(attempt) + ")\r\n";
        log +=
            "[2026-12-21 01:00:11] Sending SteamServerConnectFailure_t No Connection "
            "Reconnect\r\n";
    }
    return log;
}

struct HistoryCase {
    const char* name;
    std::string log;
    ConnectionHistory history;
};

void PrintTo(const HistoryCase& c, std::ostream* out) {
    *out << c.name;
}

class HistoryCases : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryCases, ReadsWhatTheVerdictNeeds) {
    const HistoryCase& c = GetParam();
    const ConnectionHistory history = ReadConnectionHistory(c.log, true);
    ASSERT_EQ(history.connections.size(), c.history.connections.size());
    for (size_t i = 0; i < history.connections.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(history.connections[i].connection, c.history.connections[i].connection);
        EXPECT_EQ(history.connections[i].disconnected, c.history.connections[i].disconnected);
        EXPECT_EQ(history.connections[i].source, c.history.connections[i].source);
    }
    EXPECT_EQ(history.loggedInElsewhere, c.history.loggedInElsewhere);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences,
    HistoryCases,
    ::testing::Values(
        HistoryCase{"Empty", "", {}},
        HistoryCase{"SignedIn", std::string(kHongKongRun), {{{kHongKong, false}}, std::nullopt}},
        HistoryCase{"LoggedInElsewhere",
                    Joined({kHongKongRun, kElsewhere}),
                    {{{kHongKong, true}}, "2026-12-20 23:40:02"}},
        // Another sign-in, or a new connection, ends that state.
        HistoryCase{"ElsewhereThenAnotherConnection",
                    Joined({kHongKongRun, kElsewhere, kSingaporeRun}),
                    {{{kHongKong, true}, {kSingapore, false}}, std::nullopt}},
        HistoryCase{
            "ElsewhereThenACompletionWithoutSignIn",
            Joined({kHongKongRun, kElsewhere,
                    "[2026-12-21 08:00:01] ConnectionCompleted() (103.10.124.123:443, "
                    "WebSocket)\r\n"}),
            {{{kHongKong, true},
              {{"", "103.10.124.123:443", "WebSocket", "2026-12-21 08:00:01", false}, false}},
             std::nullopt}},
        HistoryCase{"ElsewhereThenASignIn",
                    Joined({kHongKongRun, kElsewhere,
                            "[2026-12-21 08:00:02] [Logging On, 4, 7] [U:1:1000001] "
                            "RecvMsgClientLogOnResponse() : [U:1:1000001] 'OK'\r\n"}),
                    {{{kHongKong, true}}, std::nullopt}},
        HistoryCase{
            "ElsewhereThenSessionReplaced",
            Joined({kHongKongRun, kElsewhere,
                    "[2026-12-20 23:41:00] RecvMsgClientLoggedOff('Session Replaced')\r\n"}),
            {{{kHongKong, true}}, std::nullopt}},
        HistoryCase{"ElsewhereWithoutStamp",
                    Joined({kHongKongRun, "RecvMsgClientLoggedOff('Logged In Elsewhere')\n"}),
                    {{{kHongKong, false}}, ""}},
        // Before any connection it says nothing.
        HistoryCase{"ElsewhereBeforeAnyConnection",
                    Joined({kElsewhere, kSingaporeRun}),
                    {{{kSingapore, false}}, std::nullopt}},
        // Dropped, reconnects counted to attempt 89.
        HistoryCase{"DroppedWithReconnects",
                    Joined({kHongKongRun, Dropped("103.28.54.165:443", 89)}),
                    {{{kHongKong, true}}, std::nullopt}},
        // The drop of another address, or with its address out of grammar, is not this one's.
        HistoryCase{"DropOfAnotherAddress",
                    Joined({kHongKongRun, Dropped("103.28.54.165:27017", 1),
                            Dropped("103.28.54.181:443", 1)}),
                    {{{kHongKong, false}}, std::nullopt}},
        HistoryCase{"DropsOutOfGrammar",
                    Joined({kHongKongRun,
                            "[2026-12-21 01:00:00] ConnectionDisconnected('Disconnected By Remote "
                            "Host') : 'Failure' (103.28.54.165:443, WebSocket) x\r\n"
                            "[2026-12-21 01:00:00] ConnectionDisconnected('Disconnected By Remote "
                            "Host') : 'Failure' (103.28.54.165:443)\r\n"
                            "[2026-12-21 01:00:00] ConnectionDisconnected('Dis''connected') : "
                            "'Failure' (103.28.54.165:443, WebSocket)\r\n"
                            "[2026-12-21 01:00:00] ConnectionDisconnected('Disconnected  By') : "
                            "'Failure' (103.28.54.165:443, WebSocket)\r\n"
                            "[2026-12-21 01:00:00] ConnectionDisconnected('x') : 'Failure' "
                            "(103.28.54.165:443, Web)\r\n"
                            "[2026-12-21 01:00:00] ConnectionDisconnected() not auto "
                            "reconnecting due to Logged In Elsewhere\r\n"
                            "[2026-12-21 01:00:00] RecvMsgClientLoggedOff('Logged In "
                            "Elsewhere') \r\n"
                            "[2026-12-21 01:00:00] RecvMsgClientLoggedOff('Logged In "
                            "Elsewhere!')\r\n"}),
                    {{{kHongKong, false}}, std::nullopt}},
        // A drop before a new connection completes belongs to the old one only.
        HistoryCase{"DropThenReconnected",
                    Joined({kHongKongRun, Dropped("103.28.54.165:443", 2), kSingaporeRun}),
                    {{{kHongKong, true}, {kSingapore, false}}, std::nullopt}},
        // A client waiting at its sign-in screen: the CMs drop it, it connects again, and no
        // connection is signed in.
        HistoryCase{
            "WaitingAtTheSignInScreen",
            "[08:31:27] Connect() starting connection (eNetQOSLevelHigh, 103.28.54.165:27017, "
            "TCP)\r\n"
            "[08:31:27] ConnectionCompleted() (103.28.54.165:27017, TCP)\r\n"
            "[08:32:27] RecvMsgClientLogOnResponse() : 'Try another CM' / 'Failure', ignored "
            "since we're not waiting for a logon response\r\n"
            "[08:32:27] [Connecting, 0, 0] [A:1:2:3] Connect() starting connection "
            "(eNetQOSLevelHigh, 103.28.54.181:27017, TCP)\r\n"
            "[08:32:28] ConnectionCompleted() (103.28.54.181:27017, TCP)\r\n",
            {{{{"103.28.54.165:27017", "103.28.54.165:27017", "TCP", "08:31:27", false}, false},
              {{"103.28.54.181:27017", "103.28.54.181:27017", "TCP", "08:32:28", false}, false}},
             std::nullopt}}),
    [](const testing::TestParamInfo<HistoryCase>& param) { return std::string(param.param.name); });

// Steam's directory before each attempt: answered, failed, or not asked in the log.
constexpr std::string_view kAsked =
    "[2026-12-21 08:00:00] CCMInterface::YieldingConnect -- calling "
    "ISteamDirectory/GetCMListForConnect/?cellid=33&qoslevel=3\r\n";
constexpr std::string_view kAnswered =
    "[2026-12-21 08:00:00] GetCMListForConnect -- got 16 Netfilter CMs and 344 WebSocket CMs\r\n"
    "[2026-12-21 08:00:00] GetCMListForConnect -- DC 'hkg1' count: 31\r\n";
constexpr std::string_view kFailed =
    "[2026-12-21 08:00:00] GetCMListForConnect -- web API call failed (status = 0)\r\n";
constexpr std::string_view kConnectHongKong =
    "[2026-12-21 08:00:01] [Connecting, 0, 0] [U:1:0] Connect() starting connection "
    "(eNetQOSLevelHigh, ext1-hkg1.steamserver.net:443, WebSocket)\r\n";
constexpr std::string_view kCompleteHongKong =
    "[2026-12-21 08:00:01] ConnectionCompleted() (103.28.54.165:443, WebSocket)\r\n";
constexpr std::string_view kDropHongKong =
    "[2026-12-21 09:00:00] ConnectionDisconnected('Disconnected By Remote Host') : 'Failure' "
    "(103.28.54.165:443, WebSocket)\r\n";

// Where each attempt took its servers: the last directory outcome before its Connect() line,
// after the attempt before it.
TEST(ConnectionHistory, SourceOfEachAttempt) {
    using enum ServerSource;
    struct Case {
        const char* name;
        std::string log;
        std::vector<ServerSource> sources;  // of the connections, oldest first
    };
    const Case cases[] = {
        {"answered",
         Joined({kAsked, kAnswered, kConnectHongKong, kCompleteHongKong}),
         {kDirectory}},
        {"failed", Joined({kAsked, kFailed, kConnectHongKong, kCompleteHongKong}), {kCachedList}},
        {"not asked in the log", Joined({kConnectHongKong, kCompleteHongKong}), {kUnknown}},
        {"asked, no outcome", Joined({kAsked, kConnectHongKong, kCompleteHongKong}), {kUnknown}},
        {"the last outcome",
         Joined({kFailed, kAnswered, kConnectHongKong, kCompleteHongKong}),
         {kDirectory}},
        // A reconnect asks again: its own outcome, not the first attempt's.
        {"a reconnect that differs",
         Joined({kAnswered, kConnectHongKong, kCompleteHongKong, kDropHongKong, kFailed,
                 kConnectHongKong, kCompleteHongKong}),
         {kDirectory, kCachedList}},
        {"a reconnect not asked",
         Joined({kFailed, kConnectHongKong, kCompleteHongKong, kDropHongKong, kConnectHongKong,
                 kCompleteHongKong}),
         {kCachedList, kUnknown}},
        // An attempt that did not complete took the outcome; the next one has none of its own.
        {"after an attempt that did not complete",
         Joined({kAnswered, kConnectHongKong, kConnectHongKong, kCompleteHongKong}),
         {kUnknown}},
        // An outcome between a Connect() and its completion belongs to neither attempt.
        {"between a Connect() and its completion",
         Joined(
             {kConnectHongKong, kFailed, kCompleteHongKong, kConnectHongKong, kCompleteHongKong}),
         {kUnknown, kUnknown}},
        // A completion of another transport than the Connect() answers no attempt.
        {"another transport",
         Joined(
             {kAnswered, kConnectHongKong, "ConnectionCompleted() (103.28.54.165:27017, TCP)\r\n"}),
         {kUnknown}},
        {"lines out of grammar",
         Joined({"GetCMListForConnect -- got x Netfilter CMs\r\n"
                 "GetCMListForConnect -- got 16\r\n"
                 "GetCMListForConnect -- web API call failed (status = )\r\n"
                 "GetCMListForConnect -- web API call failed (status = 0) x\r\n"
                 "GetCMListForConnect -- web API call failed (status = -1)\r\n",
                 kConnectHongKong, kCompleteHongKong}),
         {kUnknown}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ServerSource> sources;
        for (const ConnectionRecord& record : ReadConnectionHistory(c.log, true).connections) {
            sources.push_back(record.source);
        }
        EXPECT_EQ(sources, c.sources);
    }
}

// Sites for Steam's pings by the code at the end of a host's first label: hkg1 is the first,
// sgp1 the second, every other code none.
PingSites HongKongAndSingapore() {
    return {.count = 2, .siteOf = [](std::string_view endpoint) -> std::optional<size_t> {
                const std::string_view label = endpoint.substr(0, endpoint.find('.'));
                if (label.ends_with("-hkg1")) {
                    return 0;
                }
                if (label.ends_with("-sgp1")) {
                    return 1;
                }
                return std::nullopt;
            }};
}

// Steam's own figures: the newest dated ping of each site, measured at its stamp, or for
// cached data that many seconds before it; failures, undated lines and other sites are none.
// Times as `date -u -d '<stamp>' +%s` gives them.
TEST(ConnectionHistory, SteamsOwnPingsOfEachSite) {
    constexpr std::string_view kPing = "[Connecting, 0, 0] [U:1:0] PingWebSocketCM() (";
    constexpr std::string_view kCached =
        "[Connecting, 4, 0] [U:1:1000001] Existing WebSocket ping data (";
    auto line = [](std::string_view stamp, std::string_view start, std::string_view rest) {
        return "[" + std::string(stamp) + "] " + std::string(start) + std::string(rest) + "\r\n";
    };
    struct Case {
        const char* name;
        std::string log;
        std::vector<std::optional<SteamPing>> pings;  // of Hong Kong, then Singapore
    };
    const Case cases[] = {
        {"a ping",
         line("2026-12-20 21:08:19", kPing,
              "ext1-hkg1.steamserver.net:443) results: 35.4896ms + load 42.0000"),
         {SteamPing{35, 1797800899}, std::nullopt}},
        {"halves round up",
         line("2026-12-20 21:08:19", kPing,
              "ext1-hkg1.steamserver.net:443) results: 40.5ms + load 42.0000") +
             line("2026-12-20 21:08:19", kPing,
                  "ext2-sgp1.steamserver.net:27019) results: 40.4999ms + load 1"),
         {SteamPing{41, 1797800899}, SteamPing{40, 1797800899}}},
        // The newest measure of a site, whichever line of the site comes last.
        {"the newest of a site",
         line("2026-12-20 21:08:19", kPing,
              "ext1-hkg1.steamserver.net:443) results: 35.4896ms + load 42.0000") +
             line("2026-12-20 21:08:25", kPing,
                  "cmp2-hkg1.steamserver.net:27021) results: 50ms + load 42.0000") +
             line("2026-12-20 21:08:19", kPing,
                  "ext1-hkg1.steamserver.net:443) results: 20.0000ms + load 42.0000"),
         {SteamPing{50, 1797800905}, std::nullopt}},
        // Cached data is as old as it says: a ping stamped earlier is newer than it.
        {"a cached line's time",
         line("2026-12-20 20:00:00", kPing,
              "ext2-sgp1.steamserver.net:443) results: 70.2ms + load 49.0000") +
             line("2026-12-20 21:49:21", kCached,
                  "ext2-sgp1.steamserver.net:443) results: 63.5138ms + load 49.0000 (26164 "
                  "seconds ago)") +
             line("2026-12-20 21:49:21", kCached,
                  "ext1-hkg1.steamserver.net:443) results: 63.5138ms + load 49.0000 (26164 "
                  "seconds ago)"),
         {SteamPing{64, 1797777197}, SteamPing{70, 1797796800}}},
        {"a site not listed, an address",
         line("2026-12-20 21:08:19", kPing,
              "cmp1-ord1.steamserver.net:443) results: 35.4896ms + load 42.0000") +
             line("2026-12-20 21:08:19", kPing, "103.28.54.165:443) results: 35ms + load 42"),
         {std::nullopt, std::nullopt}},
        {"failures and other ping lines",
         line("2026-12-20 21:08:19", kPing, "ext1-hkg1.steamserver.net:443) starting...") +
             line("2026-12-20 21:08:20", kPing,
                  "ext1-hkg1.steamserver.net:27019) failed talking to cm (timeout/neterror - "
                  "Invalid)") +
             line("2026-12-20 21:08:20", "",
                  "PingWebSocketCM() stopping early for good host "
                  "(ext1-hkg1.steamserver.net:443)") +
             line("2026-12-20 21:08:20", kPing,
                  "ext1-hkg1.steamserver.net:443) stopping after 400.00ms timeout"),
         {std::nullopt, std::nullopt}},
        {"no date, or before 1970",
         line("21:08:19", kPing, "ext1-hkg1.steamserver.net:443) results: 35ms + load 42") +
             line("1970-01-01 00:00:10", kCached,
                  "ext2-sgp1.steamserver.net:443) results: 63ms + load 49 (20 seconds ago)"),
         {std::nullopt, std::nullopt}},
        {"out of grammar",
         line("2026-12-20 21:08:19", kPing, "ext1-hkg1.steamserver.net:443) results: 35ms + load") +
             line("2026-12-20 21:08:19", kPing,
                  "ext1-hkg1.steamserver.net:443) results: .5ms + load 42") +
             line("2026-12-20 21:08:19", kPing,
                  "ext1-hkg1.steamserver.net:443) results: 35 ms + load 42") +
             line("2026-12-20 21:08:19", kPing,
                  "ext1-hkg1.steamserver.net:443) results: 35ms + load 42 x") +
             line("2026-12-20 21:08:19", kPing,
                  "ext1-hkg1.steamserver.net:443) results: 1234567890ms + load 42") +
             line("2026-12-20 21:08:19", kPing,
                  "ext1_hkg1.steamserver.net:443) results: 35ms + load 42") +
             line("2026-12-20 21:08:19", kCached,
                  "ext2-sgp1.steamserver.net:443) results: 63ms + load 49") +
             line("2026-12-20 21:08:19", kCached,
                  "ext2-sgp1.steamserver.net:443) results: 63ms + load 49 (-5 seconds ago)") +
             line("2026-12-20 21:08:19", kCached,
                  "ext2-sgp1.steamserver.net:443) results: 63ms + load 49 (5 seconds)"),
         {std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadConnectionHistory(c.log, true, HongKongAndSingapore()).pings, c.pings);
    }
    // A read without sites keeps none.
    EXPECT_TRUE(ReadConnectionHistory(cases[0].log, true).pings.empty());
}

// The last connection of the history is the one the old reader gave.
TEST(ConnectionHistory, LastIsTheLastConnection) {
    const std::string log = Joined({kHongKongRun, kElsewhere, kSingaporeRun});
    EXPECT_EQ(FindLastConnection(log, true), kSingapore);
    EXPECT_EQ(ReadConnectionHistory(log, false).connections.size(), 2u);
}

}  // namespace
}  // namespace zandrel::steam
