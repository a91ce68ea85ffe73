/*
 * Feeds small Steam log texts to FindLastConnection and checks which completed connection comes
 * back, if one does. Two parameterised tests carry most of the load: one takes a whole log with
 * the expected result, the other takes a single time stamp and wraps it in an otherwise good line.
 * Two plain tests cover the local address and lines of several megabytes. Many cases put further
 * text after the same good run, kHongKongRun, and expect its result, kHongKong, to come through
 * unchanged. The tests keep no state between them, so they can run in any order.
 */
#include "steam/connection_log.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace zandrel::steam {

// Lets googletest show a readable value when a comparison fails. googletest finds it by
// argument-dependent lookup, which would not look into the unnamed namespace below, so it has to
// stay outside. The quotes make an empty field visible as "", which matters because several cases
// expect an empty endpoint or stamp. signedIn prints as 1 or 0.
void PrintTo(const LoggedConnection& c, std::ostream* out) {
    *out << "{endpoint \"" << c.endpoint << "\", address \"" << c.address << "\", transport \""
         << c.transport << "\", stamp \"" << c.stamp << "\", signedIn " << c.signedIn << "}";
}

namespace {

using namespace std::string_literals;

// One run of Steam that connects to Hong Kong over WebSocket and signs in.
constexpr std::string_view kHongKongRun =
    "[2026-12-20 21:08:18] CCMInterface::YieldingConnect -- calling "
    "ISteamDirectory/GetCMListForConnect/?cellid=33&qoslevel=3\r\n"
    "[2026-12-20 21:08:18] GetCMListForConnect -- got 16 Netfilter CMs and 105 WebSocket CMs\r\n"
    "[2026-12-20 21:08:19] [Connecting, 4, 0] [U:1:0] PingWebSocketCM() "
    "(ext1-hkg1.steamserver.net:443) starting...\r\n"
    "[2026-12-20 21:08:27] [Connecting, 0, 11] [U:1:0] Connect() starting connection "
    "(eNetQOSLevelHigh, ext1-hkg1.steamserver.net:443, WebSocket)\r\n"
    "[2026-12-20 21:08:27] [Connecting, 0, 11] [U:1:0] ConnectionCompleted() "
    "(103.28.54.165:443, WebSocket) local address (192.168.1.20:59961)\r\n"
    "[2026-12-20 21:08:27] Client thinks it can connect via: UDP - yes, TCP - yes, "
    "WebSocket:443 - yes, WebSocket:Non443 - yes\r\n"
    "[2026-12-20 21:08:28] [Logging On, 4, 7] [U:1:1000001] RecvMsgClientLogOnResponse() : "
    "[U:1:1000001] 'OK'\r\n"
    "[2026-12-20 21:08:28] [Logged On, 4, 7] [U:1:1000001] RecvMsgClientLogOnResponse() : "
    "processing complete\r\n";

// What kHongKongRun must yield. The endpoint comes from the Connect() line, while the address is
// the first one in the ConnectionCompleted() line, not the local address after it. The stamp is
// that of the completion, 21:08:27, not that of the sign-in a second later. signedIn is true
// because of the two lines stamped 21:08:28. Change this together with the log text above, since
// cases in all three suites compare against it.
const LoggedConnection kHongKong{"ext1-hkg1.steamserver.net:443", "103.28.54.165:443", "WebSocket",
                                 "2026-12-20 21:08:27", true};

// One row of the tables below. It is an aggregate filled in member order, so a member added in the
// middle would shift the values of the rows that follow this order.
struct LogCase {
    // Shown through PrintTo as the parameter's value. The suites pass no name generator, so the
    // test names themselves end in an index such as /0, and this text is what tells the rows
    // apart.
    const char* name;
    // A std::string, not a C string, because a log may hold NUL bytes. NulAndHighBytes relies on
    // this with its s-suffixed literal: built from a plain literal, the text would end at the
    // first NUL and the later lines would be lost.
    std::string log;
    // Tells FindLastConnection whether the first byte of the log begins a line. When false, the
    // text up to the first LF counts as a piece and is skipped, even if it reads like a whole
    // line: the same single completion line is found in WholeFileFirstLineKept and not in
    // OnlyAPieceInside.
    bool startsAtLine;
    // std::nullopt means that no completed connection is found. That differs from a connection
    // with an empty endpoint, which means a completion was found but no Connect() line names it.
    std::optional<LoggedConnection> last;
};

// Prints the name alone, so that a failure report does not carry the whole log of the row. It must
// be in the same namespace as LogCase to be found by googletest.
void PrintTo(const LogCase& c, std::ostream* out) {
    *out << c.name;
}

// Holds no state of its own. The suites Grammar, Runs and Hostile all instantiate it, so a new row
// in one of them needs no new test body.
class LastConnectionCases : public ::testing::TestWithParam<LogCase> {};

// Compares the optional as a whole, so presence and content are checked in one step: a row that
// expects std::nullopt fails on any connection at all, and a row that expects a connection fails
// on none.
TEST_P(LastConnectionCases, FindsTheLastCompletedConnection) {
    const LogCase& c = GetParam();
    EXPECT_EQ(FindLastConnection(c.log, c.startsAtLine), c.last);
}

// Puts the parts together in order with nothing between them, so a part has to bring its own line
// end. kHongKongRun ends in CR LF, which is why the part after it starts on a fresh line.
std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts) {
        joined.append(part);
    }
    return joined;
}

// The basic rules, one per row. LfAlone shows that a line may end in LF without CR, and that the
// local address after a completion may be absent. In RefusedThenNextAttempt the completion of
// 07:02:10 stays the last one, but the Connect() of 07:02:12 closes its run, so the "Logged On"
// state of 07:02:40 is not credited to it and signedIn stays false. LoggedOnStateAlone has no
// Connect() line: the endpoint is empty while the address is still reported.
INSTANTIATE_TEST_SUITE_P(
    Grammar,
    LastConnectionCases,
    ::testing::Values(
        LogCase{"Empty", "", true, std::nullopt},
        LogCase{"SignedInOverWebSocket", std::string(kHongKongRun), true, kHongKong},
        LogCase{"LfAlone",
                "[2026-12-20 21:08:27] Connect() starting connection (eNetQOSLevelHigh, "
                "ext2-sgp1.steamserver.net:27023, WebSocket)\n"
                "[2026-12-20 21:08:27] ConnectionCompleted() (103.10.124.123:27023, "
                "WebSocket)\n",
                true,
                LoggedConnection{"ext2-sgp1.steamserver.net:27023", "103.10.124.123:27023",
                                 "WebSocket", "2026-12-20 21:08:27", false}},
        // The response 'OK' alone is a sign-in, as is the state "Logged On" alone.
        LogCase{"LogOnResponseOkAlone",
                "Connect() starting connection (eNetQOSLevelHigh, 162.254.197.38:27017, TCP)\n"
                "[07:02:10] ConnectionCompleted() (162.254.197.38:27017, TCP)\n"
                "[07:02:11] RecvMsgClientLogOnResponse() : [U:1:42] 'OK'\n",
                true,
                LoggedConnection{"162.254.197.38:27017", "162.254.197.38:27017", "TCP", "07:02:10",
                                 true}},
        LogCase{"LoggedOnStateAlone",
                "[07:02:10] ConnectionCompleted() (155.133.230.34:27017, UDP)\n"
                "[07:02:12] [Logged On, 4, 7] [U:1:42] something else\n",
                true, LoggedConnection{"", "155.133.230.34:27017", "UDP", "07:02:10", true}},
        // A refusal is no sign-in; nor is a sign-in after the next attempt started.
        LogCase{"RefusedThenNextAttempt",
                "[2026-12-20 07:02:10] Connect() starting connection (eNetQOSLevelHigh, "
                "cmp1-ord1.steamserver.net:443, WebSocket)\n"
                "[2026-12-20 07:02:10] ConnectionCompleted() (162.254.193.6:443, WebSocket)\n"
                "[2026-12-20 07:02:11] RecvMsgClientLogOnResponse() : 'Try another CM' / "
                "'Failure', ignored since we're not waiting for a logon response\n"
                "[2026-12-20 07:02:12] Connect() starting connection (eNetQOSLevelHigh, "
                "ext1-hkg1.steamserver.net:443, WebSocket)\n"
                "[2026-12-20 07:02:40] [Logged On, 4, 7] [U:1:42] late\n",
                true,
                LoggedConnection{"cmp1-ord1.steamserver.net:443", "162.254.193.6:443", "WebSocket",
                                 "2026-12-20 07:02:10", false}},
        // The Connect() line names the site only when its transport is the completion's.
        LogCase{"OtherTransportNamesNothing",
                "Connect() starting connection (eNetQOSLevelHigh, ext1-hkg1.steamserver.net:443, "
                "WebSocket)\n"
                "ConnectionCompleted() (103.28.54.165:27017, TCP)\n",
                true, LoggedConnection{"", "103.28.54.165:27017", "TCP", "", false}},
        // A Connect() names only the completion that answers it: a second completion with no
        // attempt of its own before it is named by nothing.
        LogCase{"ConnectNamesOnlyItsOwnCompletion",
                "Connect() starting connection (eNetQOSLevelHigh, ext1-hkg1.steamserver.net:443, "
                "WebSocket)\n"
                "ConnectionCompleted() (103.28.54.165:443, WebSocket)\n"
                "ConnectionCompleted() (103.28.54.181:443, WebSocket)\n",
                true, LoggedConnection{"", "103.28.54.181:443", "WebSocket", "", false}},
        // An attempt that never completed leaves the completion before it as the last one.
        LogCase{"UncompletedAttemptAfter",
                Joined({kHongKongRun,
                        "[2026-12-20 22:00:00] Connect() starting connection (eNetQOSLevelHigh, "
                        "ext1-tyo3.steamserver.net:443, WebSocket)\r\n"}),
                true, kHongKong},
        LogCase{"NoCompletion",
                "[2026-12-20 22:00:00] Connect() starting connection (eNetQOSLevelHigh, "
                "ext1-tyo3.steamserver.net:443, WebSocket)\r\n"
                "[2026-12-20 22:00:01] [Logged On, 4, 7] [U:1:42] x\r\n",
                true, std::nullopt}));

// How the start, the end and repeated runs of a log are treated. In SecondRunWins the first run
// signed in and the second did not, and the expected signedIn is false: the flag belongs to the
// last completion and is not carried over. UnendedLastLine differs from a good completion only by
// its absent LF, so it shows that the line end decides, not whether the text parses.
INSTANTIATE_TEST_SUITE_P(
    Runs,
    LastConnectionCases,
    ::testing::Values(
        // Several runs: the last completion wins, with its own Connect() and sign-in.
        LogCase{"SecondRunWins",
                Joined({kHongKongRun,
                        "[2026-12-21 09:15:00] [Connecting, 0, 1] [U:1:0] Connect() starting "
                        "connection (eNetQOSLevelHigh, ext1-fra1.steamserver.net:443, "
                        "WebSocket)\r\n"
                        "[2026-12-21 09:15:01] [Connecting, 0, 1] [U:1:0] ConnectionCompleted() "
                        "(162.254.197.39:443, WebSocket) local address (10.0.0.2:50000)\r\n"}),
                true,
                LoggedConnection{"ext1-fra1.steamserver.net:443", "162.254.197.39:443", "WebSocket",
                                 "2026-12-21 09:15:01", false}},
        // A tail cut inside the file: its first line is a piece, here of a completion whose
        // Connect() was cut off.
        LogCase{"PieceAtTheStartSkipped",
                "ionCompleted() (103.28.54.181:443, WebSocket)\n"
                "[10:00:00] ConnectionCompleted() (103.28.54.165:443, WebSocket)\n",
                false, LoggedConnection{"", "103.28.54.165:443", "WebSocket", "10:00:00", false}},
        LogCase{"WholeFileFirstLineKept", "ConnectionCompleted() (103.28.54.181:443, WebSocket)\n",
                true, LoggedConnection{"", "103.28.54.181:443", "WebSocket", "", false}},
        LogCase{"OnlyAPieceInside", "ConnectionCompleted() (103.28.54.181:443, WebSocket)\n", false,
                std::nullopt},
        // Steam is writing the last line: without its LF it is not read, whole or cut.
        LogCase{"CutLastLine",
                Joined({kHongKongRun,
                        "[2026-12-21 09:15:01] ConnectionCompleted() (162.254.197.39:443, "
                        "WebSo"}),
                true, kHongKong},
        LogCase{"UnendedLastLine",
                Joined({kHongKongRun,
                        "[2026-12-21 09:15:01] ConnectionCompleted() (162.254.197.39:443, "
                        "WebSocket)"}),
                true, kHongKong}));

// Lines out of the grammar after a good run: none of them is taken, and none ends the
// sign-in's run (the good completion stays the last and stays unsigned or signed as it was).
INSTANTIATE_TEST_SUITE_P(
    Hostile,
    LastConnectionCases,
    ::testing::Values(
        LogCase{"BadLinesAfterAGoodRun",
                Joined({kHongKongRun,
                        "ConnectionCompleted() (103.28.54.165:0, WebSocket)\n",
                        "ConnectionCompleted() (103.28.54.165:65536, WebSocket)\n",
                        "ConnectionCompleted() (103.28.54.256:443, WebSocket)\n",
                        "ConnectionCompleted() (103.28.54.165:443, QUIC)\n",
                        "ConnectionCompleted() (103.28.54.165:443,WebSocket)\n",
                        "ConnectionCompleted() (ext1-hkg1.steamserver.net:443, WebSocket)\n",
                        "ConnectionCompleted() (103.28.54.165:443, WebSocket) <script>\n",
                        "ConnectionCompleted()  (103.28.54.165:443, WebSocket)\n",
                        " ConnectionCompleted() (103.28.54.165:443, WebSocket)\n",
                        "[2026-13-20 21:08:27] ConnectionCompleted() (103.28.54.165:443, "
                        "WebSocket)\n",
                        "[2026-12-20 24:08:27] ConnectionCompleted() (103.28.54.165:443, "
                        "WebSocket)\n",
                        "[21:08] ConnectionCompleted() (103.28.54.165:443, WebSocket)\n",
                        "[Connecting, x, 0] ConnectionCompleted() (103.28.54.165:443, "
                        "WebSocket)\n",
                        "[U:1:abc] ConnectionCompleted() (103.28.54.165:443, WebSocket)\n",
                        "[U:1:1]ConnectionCompleted() (103.28.54.165:443, WebSocket)\n",
                        "[10:00:00]xConnectionCompleted() (103.28.54.165:443, WebSocket)\n",
                        "[U:1:1]\tConnectionCompleted() (103.28.54.165:443, WebSocket)\n",
                        "[2026-12-00 21:08:27] ConnectionCompleted() (103.28.54.165:443, "
                        "WebSocket)\n",
                        "[Connecting  Now, 0, 1] ConnectionCompleted() (103.28.54.165:443, "
                        "WebSocket)\n",
                        "[ Connecting, 0, 1] ConnectionCompleted() (103.28.54.165:443, "
                        "WebSocket)\n",
                        "[Connecting , 0, 1] ConnectionCompleted() (103.28.54.165:443, "
                        "WebSocket)\n",
                        "ConnectionCompleted() (103.28.54.165:443, WebSocket) local address "
                        "(192.168.1.20:59961\n",
                        "ConnectionCompleted() (103.28.54.165:443, WebSocket) local address (\n"}),
                true, kHongKong},
        // A Connect() line with a bad endpoint or quality is no attempt: the completion
        // after it is named by nothing, and a sign-in after it still counts.
        LogCase{"BadConnectLines",
                "Connect() starting connection (eNetQOSLevelHigh, evil.example.com:443, "
                "WebSocket)\n"
                "Connect() starting connection (eNetQOSLevelHigh, -x.steamserver.net:443, "
                "WebSocket)\n"
                "Connect() starting connection (eNetQOSLevelHigh, a_b.steamserver.net:443, "
                "WebSocket)\n"
                "Connect() starting connection (eNetQOSLevelHigh, x.steamserver.net:443:1, "
                "WebSocket)\n"
                "Connect() starting connection (e Net, x.steamserver.net:443, WebSocket)\n"
                "Connect() starting connection (eNetQOSLevelHigh, x.steamserver.net:443, "
                "WebSocket) trailing\n"
                "ConnectionCompleted() (103.28.54.165:443, WebSocket)\n"
                "[07:02:11] RecvMsgClientLogOnResponse() : [U:1:42] 'OK'\n",
                true, LoggedConnection{"", "103.28.54.165:443", "WebSocket", "", true}},
        // A refused response and look-alikes of the 'OK' one are no sign-in.
        LogCase{"NoSignInLookAlikes",
                "ConnectionCompleted() (103.28.54.165:443, WebSocket)\n"
                "RecvMsgClientLogOnResponse() : [U:1:42] 'OK' and more\n"
                "RecvMsgClientLogOnResponse() : [U:1:] 'OK'\n"
                "RecvMsgClientLogOnResponse() : 'OK'\n"
                "[Logged Onx, 4, 7] y\n"
                "[Logged  On, 4, 7] y\n"
                "[Logging On, 4, 7] [U:1:42] RecvMsgClientLogOnResponse() : 'Failure'\n",
                true, LoggedConnection{"", "103.28.54.165:443", "WebSocket", "", false}},
        // NUL bytes and bytes of 0x80 and up are opaque: inside a line they spoil it, on
        // other lines they do nothing.
        LogCase{"NulAndHighBytes",
                "Connect() starting connection (eNetQOSLevelHigh, "
                "ext1-hkg1.steamserver.net:443, WebSocket)\n"
                "\0\0\0\xFF\xFE\n"
                "ConnectionCompleted() (103.28.54.165:443, Web\0Socket)\n"
                "ConnectionCompleted() (103.28.54.181:443, WebSocket) local address "
                "(\xE4\xBD\xA0)\n"
                "[\xB5\xC7] RecvMsgClientLogOnResponse() : [U:1:1] 'OK'\n"s,
                true,
                LoggedConnection{"ext1-hkg1.steamserver.net:443", "103.28.54.181:443", "WebSocket",
                                 "", false}}));

// A dated stamp is a day of the calendar in 1970 or later: month lengths and leap years
// count. The line with a refused stamp is no completion, since its event would start with
// the bracket.
struct StampCase {
    // Written without the brackets, which the test adds. The same text is expected back in the
    // result.
    const char* stamp;
    // False means that no connection at all is expected, not one with an empty stamp.
    bool taken;
};

// Shows the date under test in the report, which is enough to find the row.
void PrintTo(const StampCase& c, std::ostream* out) {
    *out << c.stamp;
}

// A separate fixture, because these rows vary the stamp alone and share the rest of the line.
class StampCases : public ::testing::TestWithParam<StampCase> {};

TEST_P(StampCases, OnlyCalendarDaysAreStamps) {
    const StampCase& c = GetParam();
    // The remainder of the line is a valid completion, so the stamp alone decides the outcome. The
    // LF at the end is needed: a last line without one is not read, and the accepted dates would
    // then fail too.
    const std::optional<LoggedConnection> last = FindLastConnection(
        "[" + std::string(c.stamp) + "] ConnectionCompleted() (103.28.54.165:443, WebSocket)\n",
        true);
    if (c.taken) {
        // Stops this test before the next line dereferences an empty optional.
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(last->stamp, c.stamp);
    } else {
        EXPECT_EQ(last, std::nullopt);
    }
}

// Rows sit on both sides of a limit where they can. The first second of 1970 is taken and the
// second before it is refused. For 29 February, 2024 is a leap year (divisible by 4), 2100 is not
// (divisible by 100 but not by 400), 2000 is (divisible by 400), and 2026 is not. Day 31 is
// refused in April, June, September and November. Day 00 and month 00 cover the lower ends, and
// 9999 is the largest year of four digits.
INSTANTIATE_TEST_SUITE_P(Calendar,
                         StampCases,
                         ::testing::Values(StampCase{"1970-01-01 00:00:00", true},
                                           StampCase{"1969-12-31 23:59:59", false},
                                           StampCase{"0000-02-31 10:00:00", false},
                                           StampCase{"0000-01-01 10:00:00", false},
                                           StampCase{"2026-01-31 10:00:00", true},
                                           StampCase{"2026-01-32 10:00:00", false},
                                           StampCase{"2026-02-28 10:00:00", true},
                                           StampCase{"2026-02-29 10:00:00", false},
                                           StampCase{"2024-02-29 10:00:00", true},
                                           StampCase{"2024-02-30 10:00:00", false},
                                           StampCase{"2000-02-29 10:00:00", true},
                                           StampCase{"2100-02-29 10:00:00", false},
                                           StampCase{"2026-03-31 10:00:00", true},
                                           StampCase{"2026-04-30 10:00:00", true},
                                           StampCase{"2026-04-31 10:00:00", false},
                                           StampCase{"2026-06-31 10:00:00", false},
                                           StampCase{"2026-09-31 10:00:00", false},
                                           StampCase{"2026-11-30 10:00:00", true},
                                           StampCase{"2026-11-31 10:00:00", false},
                                           StampCase{"2026-12-31 23:59:59", true},
                                           StampCase{"2026-12-01 10:00:00", true},
                                           StampCase{"2026-12-00 10:00:00", false},
                                           StampCase{"2026-00-10 10:00:00", false},
                                           StampCase{"9999-12-31 23:59:59", true}));

// The local address after a completion is part of the accepted line, so the connection must be
// found, yet that address must not show up in the text of the result.
TEST(ConnectionLog, LocalAddressIsNeverHandedOut) {
    const std::optional<LoggedConnection> last = FindLastConnection(
        "ConnectionCompleted() (103.28.54.165:443, WebSocket) local address (192.168.1.20:59961)\n",
        true);
    ASSERT_TRUE(last.has_value());
    // Goes through the four text fields of the result; signedIn is left out as it holds no text. A
    // new text field should be added to this list, or it goes unchecked.
    for (const std::string& part : {last->endpoint, last->address, last->transport, last->stamp}) {
        EXPECT_EQ(part.find("192.168"), std::string::npos) << part;
    }
}

// Puts the good run between oversized lines, about 6 MiB in all, to check that length alone
// neither hides the run nor alters its result.
TEST(ConnectionLog, VeryLongLinesAroundAGoodOne) {
    // 3 << 20 is 3,145,728 bytes. With startsAtLine false below, these bytes and the LF after them
    // are the piece that is skipped.
    std::string log(3 << 20, 'A');
    log.append("\n");
    log.append(kHongKongRun);
    // 2,097,152 opening brackets and no closing one: the line starts like a bracketed prefix that
    // never ends. It comes after the sign-in and must leave the result as it was.
    log.append(std::string(2 << 20, '['));
    log.append("\n");
    // 1,048,576 NUL bytes with no LF after them, so they form an unended last line, which is not
    // read.
    log.append(std::string(1 << 20, '\0'));
    EXPECT_EQ(FindLastConnection(log, false), kHongKong);
}

}  // namespace
}  // namespace zandrel::steam
