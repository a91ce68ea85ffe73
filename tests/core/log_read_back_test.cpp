// Steam's two logs read back from their ends as far as the verdict needs: hand-written logs in
// Steam's grammar held in memory, with a first read and a limit of a few hundred bytes so that
// small logs reach past them, and counts of what was read of each file.
#include "steam/log_read_back.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "failed_reconnects.h"
#include "text/calendar_time.h"

namespace zandrel::steam {
namespace {

constexpr LogReach kSmallReach{.tail = 256, .limit = 2048};

// A connection to `host` (a CM host's first label) completed at `stamp` from `address`.
std::string Run(std::string_view stamp, std::string_view host, std::string_view address) {
    return "[" + std::string(stamp) + "] Connect() starting connection (eNetQOSLevelHigh, " +
           std::string(host) + ".steamserver.net:443, WebSocket)\r\n[" + std::string(stamp) +
           "] ConnectionCompleted() (" + std::string(address) + ":443, WebSocket)\r\n";
}

// The line that begins a run of the client, stamped `stamp`.
std::string Version(std::string_view stamp) {
    return "[" + std::string(stamp) + "] Client version: 1794536281\r\n";
}

const std::string kHongKong = Run("2026-12-21 09:30:00", "ext1-hkg1", "103.28.54.165");
const std::string kSingapore = Run("2026-12-22 10:00:00", "ext2-sgp1", "103.10.124.123");
const std::string kTokyoEarlier = Run("2026-12-20 20:00:00", "ext1-tyo3", "45.121.184.20");

// A log file in memory that counts the bytes read of it.
struct MemoryLog {
    std::string bytes;
    bool opened = true;
    size_t bytesRead = 0;

    LogFile File() {
        return {.opened = opened,
                .size = bytes.size(),
                .read = [this](unsigned long long offset, std::string& out) {
                    const size_t at = static_cast<size_t>(offset);
                    out = bytes.substr(std::min(at, bytes.size()), out.size());
                    bytesRead += out.size();
                    return true;
                }};
    }
};

struct ReadBackCase {
    const char* name;
    std::optional<std::string> current;   // nullopt: not there
    std::optional<std::string> previous;  // nullopt: not there
    const char* since;                    // a launch time, or "" for none
    std::vector<std::string> addresses;   // of the connections found, oldest first
    bool cutShort;
    size_t currentRead;   // bytes read of the current file
    bool previousOpened;  // whether the previous file was opened
    bool previousKeptFromUs = false;
};

void PrintTo(const ReadBackCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadBackCases : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(ReadBackCases, ReadsAsFarBackAsNeeded) {
    const ReadBackCase& c = GetParam();
    MemoryLog current{c.current.value_or(""), true, 0};
    MemoryLog previous{c.previous.value_or(""), !c.previousKeptFromUs, 0};
    const LogFile currentFile = current.File();
    bool previousOpened = false;
    const LogOpener openPrevious = [&]() -> std::optional<LogFile> {
        previousOpened = true;
        if (!c.previous) {
            return std::nullopt;
        }
        return previous.File();
    };
    const SteamLog log =
        ReadLogsBack(c.current ? &currentFile : nullptr, openPrevious,
                     *c.since ? text::CalendarSeconds(c.since) : std::nullopt, kSmallReach);
    EXPECT_EQ(log.access, LogAccess::kRead);
    std::vector<std::string> addresses;
    for (const ConnectionRecord& record : log.history.connections) {
        addresses.push_back(record.connection.address);
    }
    EXPECT_EQ(addresses, c.addresses);
    EXPECT_EQ(log.cutShort, c.cutShort);
    EXPECT_EQ(current.bytesRead, c.currentRead);
    EXPECT_EQ(previousOpened, c.previousOpened);
}

const std::string kLongBefore = test_support::FailedReconnects("2026-12-21 08:59:59", 300);
const std::string kLongAfter = test_support::FailedReconnects("2026-12-21 12:00:00", 1200);

INSTANTIATE_TEST_SUITE_P(
    Logs,
    ReadBackCases,
    ::testing::Values(
        // No launch: the end holds a connection, and that is all that is read (the byte before
        // it tells whether its first line is whole).
        ReadBackCase{"NoLaunchConnectionAtTheEnd",
                     test_support::FailedReconnects("2026-12-20 10:00:00", 1000) + kSingapore,
                     std::nullopt,
                     "",
                     {"103.10.124.123:443"},
                     false,
                     257,
                     false},
        // No connection at the end: earlier pieces of the same file, the previous one unopened.
        ReadBackCase{"NoLaunchNoConnectionAtTheEnd",
                     kTokyoEarlier + test_support::FailedReconnects("2026-12-21 10:00:00", 600),
                     std::string(kHongKong),
                     "",
                     {"45.121.184.20:443"},
                     false,
                     850 + 2,
                     false},
        // The end reaches back to the launch: nothing more is read.
        ReadBackCase{"LaunchWithinTheEnd",
                     kTokyoEarlier + kLongBefore + Version("2026-12-21 08:59:59") + kSingapore,
                     std::string(kHongKong),
                     "2026-12-21 09:00:00",
                     {"103.10.124.123:443"},
                     false,
                     257,
                     false},
        // A line stamped in the launch's second reaches it; one a second later does not.
        ReadBackCase{"LineOfTheLaunchsSecond",
                     kTokyoEarlier + kLongBefore + Version("2026-12-21 09:00:00") + kSingapore,
                     std::nullopt,
                     "2026-12-21 09:00:00",
                     {"103.10.124.123:443"},
                     false,
                     257,
                     false},
        ReadBackCase{"LineOfTheSecondAfter",
                     kTokyoEarlier + kLongBefore + Version("2026-12-21 09:00:01") + kSingapore,
                     std::nullopt,
                     "2026-12-21 09:00:00",
                     {"103.10.124.123:443"},
                     false,
                     257 + 257,
                     false},
        // One log longer than its end: Hong Kong after the launch, then failed attempts, then
        // Singapore the next day. Read back to the launch, both are found, in order.
        ReadBackCase{"LaunchBeforeTheEnd",
                     kLongBefore + kHongKong + kLongAfter + kSingapore,
                     std::nullopt,
                     "2026-12-21 09:00:00",
                     {"103.28.54.165:443", "103.10.124.123:443"},
                     false,
                     1921 + 3,
                     false},
        // The current file, read whole, begins after the launch: the previous file goes before
        // it.
        ReadBackCase{"LaunchInThePreviousFile",
                     std::string(kSingapore),
                     test_support::FailedReconnects("2026-12-21 08:00:00", 100) + kHongKong,
                     "2026-12-21 09:00:00",
                     {"103.28.54.165:443", "103.10.124.123:443"},
                     false,
                     kSingapore.size(),
                     true},
        ReadBackCase{"ConnectionBeforeFailedAttemptsPreviousBeforeTheLaunch",
                     kSingapore + test_support::FailedReconnects("2026-12-22 10:00:05", 1000),
                     std::string(kTokyoEarlier),
                     "2026-12-21 09:00:00",
                     {"45.121.184.20:443", "103.10.124.123:443"},
                     false,
                     1291 + 3,
                     true},
        // The limit comes first: what is read does not reach the launch, and the previous
        // file, older still, is not opened.
        ReadBackCase{"LaunchBeyondTheLimit",
                     kLongBefore + kHongKong +
                         test_support::FailedReconnects("2026-12-21 12:00:00", 2100) + kSingapore,
                     std::string(kTokyoEarlier),
                     "2026-12-21 09:00:00",
                     {"103.10.124.123:443"},
                     true,
                     2048 + 4,
                     false},
        // The oldest file there, read from its start, holds all there is.
        ReadBackCase{"PreviousWholeBeginsAfterTheLaunch",
                     std::string(kSingapore),
                     std::string(kHongKong),
                     "2026-12-21 09:00:00",
                     {"103.28.54.165:443", "103.10.124.123:443"},
                     false,
                     kSingapore.size(),
                     true},
        ReadBackCase{"NoPreviousFile",
                     std::string(kSingapore),
                     std::nullopt,
                     "2026-12-21 09:00:00",
                     {"103.10.124.123:443"},
                     false,
                     kSingapore.size(),
                     true},
        // A previous file there but kept from us: what it holds is unknown.
        ReadBackCase{"PreviousKeptFromUs",
                     std::string(kSingapore),
                     std::string(kHongKong),
                     "2026-12-21 09:00:00",
                     {"103.10.124.123:443"},
                     true,
                     kSingapore.size(),
                     true,
                     true},
        ReadBackCase{
            "PreviousBeyondTheLimit",
            std::string(kSingapore),
            kLongBefore + kHongKong + test_support::FailedReconnects("2026-12-21 12:00:00", 2100),
            "2026-12-21 09:00:00",
            {"103.10.124.123:443"},
            true,
            kSingapore.size(),
            true}),
    [](const testing::TestParamInfo<ReadBackCase>& param) {
        return std::string(param.param.name);
    });

// A completion whose line the end's first read cuts: the piece before it makes it whole.
TEST(ReadBack, LineCutByTheFirstReadIsReadWhole) {
    const std::string completion =
        "[2026-12-21 09:30:00] ConnectionCompleted() (103.28.54.165:443, WebSocket)\r\n";
    // After the completion, lines up to 10 bytes short of the first read.
    std::string after;
    while (after.size() + 100 < kSmallReach.tail - 10) {
        after += "[2026-12-21 10:00:00] " + std::string(76, 'x') + "\r\n";
    }
    after += std::string(kSmallReach.tail - 10 - after.size() - 2, 'y') + "\r\n";
    ASSERT_EQ(after.size(), kSmallReach.tail - 10);
    MemoryLog current{
        test_support::FailedReconnects("2026-12-21 08:00:00", 300) + completion + after, true, 0};
    const LogFile file = current.File();
    const SteamLog log = ReadLogsBack(&file, {}, std::nullopt, kSmallReach);
    ASSERT_EQ(log.history.connections.size(), 1u);
    EXPECT_EQ(log.history.connections.front().connection.address, "103.28.54.165:443");
    EXPECT_EQ(log.history.connections.front().connection.stamp, "2026-12-21 09:30:00");
    // The end, then one piece as long: the line it completes is seen, nothing more is read.
    EXPECT_EQ(current.bytesRead, 257u + 257u);
}

// The previous file's last line left unended ends there: the current file's first line, an
// undated completion that does not reach the launch, is read as it stands.
TEST(ReadBack, UnendedLastLineOfThePreviousFileEndsThere) {
    MemoryLog current{"ConnectionCompleted() (45.121.184.20:443, WebSocket)\r\n", true, 0};
    MemoryLog previous{kHongKong + "[2026-12-21 09:40:00] StartAutoReconnect() will start in 11.",
                       true, 0};
    const LogFile file = current.File();
    const SteamLog log = ReadLogsBack(
        &file, [&]() -> std::optional<LogFile> { return previous.File(); },
        text::CalendarSeconds("2026-12-21 09:00:00"), kSmallReach);
    ASSERT_EQ(log.history.connections.size(), 2u);
    EXPECT_EQ(log.history.connections.front().connection.address, "103.28.54.165:443");
    EXPECT_EQ(log.history.connections.back().connection.address, "45.121.184.20:443");
    EXPECT_FALSE(log.cutShort);
}

// A current file kept from us, or whose end cannot be read, leaves the log unread: the
// previous one does not speak for it.
TEST(ReadBack, CurrentFileKeptFromUsIsUnreadable) {
    MemoryLog previous{std::string(kHongKong), true, 0};
    const LogOpener openPrevious = [&]() -> std::optional<LogFile> { return previous.File(); };
    const LogFile keptFromUs{.opened = false, .size = 0, .read = {}};
    EXPECT_EQ(ReadLogsBack(&keptFromUs, openPrevious, std::nullopt, kSmallReach).access,
              LogAccess::kUnreadable);
    const LogFile failing{.opened = true,
                          .size = 100,
                          .read = [](unsigned long long, std::string&) { return false; }};
    EXPECT_EQ(ReadLogsBack(&failing, openPrevious, std::nullopt, kSmallReach).access,
              LogAccess::kUnreadable);
    EXPECT_EQ(previous.bytesRead, 0u);
}

}  // namespace
}  // namespace zandrel::steam
