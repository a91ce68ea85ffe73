// The read of Steam's connection log against real files: one that Steam holds open for
// writing, a folder in the file's place, a file of gigabytes, rotation into the previous file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/failed_reconnects.h"
#include "../core/temp_folder.h"
#include "steam/connection_log_file.h"
#include "support/held_file.h"
#include "support/sparse_file.h"
#include "text/calendar_time.h"

namespace zandrel::steam {
namespace {

using test_support::AppendToFile;
using test_support::HeldByAnotherProcess;
using test_support::MakeSparseFile;
using test_support::TempFolder;
using test_support::WriteBytes;

constexpr std::string_view kTokyoRun =
    "[2026-12-20 21:08:27] Connect() starting connection (eNetQOSLevelHigh, "
    "ext1-tyo3.steamserver.net:443, WebSocket)\r\n"
    "[2026-12-20 21:08:27] ConnectionCompleted() (45.121.184.20:443, WebSocket)\r\n"
    "[2026-12-20 21:08:28] [Logged On, 4, 7] [U:1:1] RecvMsgClientLogOnResponse() : done\r\n";

class ConnectionLogFile : public ::testing::Test {
  protected:
    ConnectionLogFile() { ::CreateDirectoryW(folder.File("logs").c_str(), nullptr); }
    [[nodiscard]] std::wstring Current() const { return folder.File("logs\\connection_log.txt"); }
    [[nodiscard]] std::wstring Previous() const {
        return folder.File("logs\\connection_log.previous.txt");
    }
    [[nodiscard]] SteamLog Log(std::optional<long long> since = std::nullopt) const {
        return ReadSteamLog(folder.Path().native(), since);
    }
    [[nodiscard]] std::optional<LoggedConnection> Last() const {
        const SteamLog log = Log();
        if (log.history.connections.empty()) {
            return std::nullopt;
        }
        return log.history.connections.back().connection;
    }

    TempFolder folder;
};

TEST_F(ConnectionLogFile, TailOfASmallFileIsAllOfIt) {
    WriteBytes(Current(), "0123456789");
    const std::optional<FileTail> whole = ReadFileTail(Current(), 64);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->bytes, "0123456789");
    EXPECT_TRUE(whole->fromFileStart);
    EXPECT_TRUE(whole->startsAtLine);
    const std::optional<FileTail> end = ReadFileTail(Current(), 4);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->bytes, "6789");
    EXPECT_FALSE(end->fromFileStart);
    EXPECT_FALSE(end->startsAtLine);
}

// The tail begins a line exactly when the byte before it is an LF.
TEST_F(ConnectionLogFile, TailTellsWhetherItBeginsALine) {
    WriteBytes(Current(), "ab\r\ncd\n\nef");
    struct Case {
        size_t maxBytes;
        const char* bytes;
        bool startsAtLine;
    };
    for (const Case& c : {Case{2, "ef", true}, Case{3, "\nef", true}, Case{4, "\n\nef", false},
                          Case{5, "d\n\nef", false}, Case{6, "cd\n\nef", true},
                          Case{7, "\ncd\n\nef", false}, Case{10, "ab\r\ncd\n\nef", true}}) {
        SCOPED_TRACE(c.maxBytes);
        const std::optional<FileTail> tail = ReadFileTail(Current(), c.maxBytes);
        ASSERT_TRUE(tail.has_value());
        EXPECT_EQ(tail->bytes, c.bytes);
        EXPECT_EQ(tail->startsAtLine, c.startsAtLine);
    }
}

// When the cut of the last MiB falls right after an LF, the line it starts is whole and read;
// when it falls one byte later, that line is a piece and is skipped.
TEST_F(ConnectionLogFile, CutAtALineStartKeepsThatLine) {
    constexpr std::string_view kCompletion =
        "[2026-12-21 08:00:00] ConnectionCompleted() (162.254.196.67:27017, TCP)\r\n";
    std::string tail(kCompletion);
    tail.append(std::string(kConnectionLogTailBytes - kCompletion.size() - 2, 'x')).append("\r\n");
    ASSERT_EQ(tail.size(), kConnectionLogTailBytes);
    for (const char* before : {"\n", "A"}) {
        SCOPED_TRACE(before);
        WriteBytes(Current(), std::string("[2026-12-21 07:59:59] Start\r\n").append(before) + tail);
        const std::optional<LoggedConnection> last = Last();
        if (std::string_view(before) == "\n") {
            ASSERT_TRUE(last.has_value());
            EXPECT_EQ(last->address, "162.254.196.67:27017");
            EXPECT_EQ(last->stamp, "2026-12-21 08:00:00");
        } else {
            EXPECT_EQ(last, std::nullopt);
        }
    }
}

// Steam writes its log while it runs and shares reading only, and holds it for deleting
// (sharing everything) when it rotates it: the log is read all the same, since the read
// shares writing and deleting.
TEST_F(ConnectionLogFile, ReadWhileAnotherProcessWritesIt) {
    WriteBytes(Current(), kTokyoRun);
    for (const wchar_t* share : {L"read", L"readwrite", L"delete"}) {
        SCOPED_TRACE(testing::Message() << share);
        HeldByAnotherProcess steam(Current(), share);
        ASSERT_TRUE(steam.Holding());
        const std::optional<LoggedConnection> last = Last();
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(last->address, "45.121.184.20:443");
    }
}

// A current log that is there but kept from us (here: held without sharing) is not
// replaced by the older one: what it would say is unknown, not "the previous file's".
TEST_F(ConnectionLogFile, LogKeptFromUsIsUnreadableNotThePreviousFile) {
    WriteBytes(Current(), kTokyoRun);
    WriteBytes(Previous(),
               "[12-20 07:00:00] x\r\n"
               "[07:00:01] ConnectionCompleted() (103.28.54.181:443, WebSocket)\r\n");
    {
        HeldByAnotherProcess holder(Current(), L"none");
        ASSERT_TRUE(holder.Holding());
        EXPECT_EQ(ReadFileTail(Current(), kConnectionLogTailBytes), std::nullopt);
        const SteamLog log = Log();
        EXPECT_EQ(log.access, LogAccess::kUnreadable);
        EXPECT_TRUE(log.history.connections.empty());
    }
    // Let go, it reads again.
    ASSERT_TRUE(Last().has_value());
    EXPECT_EQ(Last()->address, "45.121.184.20:443");
    // A missing current log still leaves the previous one to speak.
    ASSERT_TRUE(::DeleteFileW(Current().c_str()));
    EXPECT_EQ(Log().access, LogAccess::kRead);
    ASSERT_TRUE(Last().has_value());
    EXPECT_EQ(Last()->address, "103.28.54.181:443");
    EXPECT_EQ(Last()->stamp, "07:00:01");
}

TEST_F(ConnectionLogFile, RotationLooksInThePreviousFileOnlyWhenTheCurrentShowsNone) {
    WriteBytes(Current(), "[2026-12-20 21:08:30] Shutdown\r\n");
    WriteBytes(Previous(), kTokyoRun);
    ASSERT_TRUE(Last().has_value());
    EXPECT_EQ(Last()->address, "45.121.184.20:443");

    WriteBytes(Current(),
               "[2026-12-21 08:00:00] ConnectionCompleted() (162.254.196.67:27017, TCP)\r\n");
    ASSERT_TRUE(Last().has_value());
    EXPECT_EQ(Last()->address, "162.254.196.67:27017");
}

TEST_F(ConnectionLogFile, FoldersAndMissingFilesGiveNothing) {
    EXPECT_EQ(Last(), std::nullopt);
    ASSERT_TRUE(::CreateDirectoryW(Current().c_str(), nullptr));
    EXPECT_EQ(ReadFileTail(Current(), kConnectionLogTailBytes), std::nullopt);
    EXPECT_EQ(Last(), std::nullopt);
    WriteBytes(Previous(), kTokyoRun);
    ASSERT_TRUE(Last().has_value());
    EXPECT_EQ(Last()->address, "45.121.184.20:443");
    EXPECT_EQ(Log().access, LogAccess::kRead);
    EXPECT_EQ(ReadSteamLog(L"", std::nullopt).access, LogAccess::kNoSteamPath);
}

constexpr std::string_view kHongKongAfterTheLaunch =
    "[2026-12-21 08:59:00] Client version: 1794536281\r\n"
    "[2026-12-21 09:30:00] Connect() starting connection (eNetQOSLevelHigh, "
    "ext1-hkg1.steamserver.net:443, WebSocket)\r\n"
    "[2026-12-21 09:30:00] ConnectionCompleted() (103.28.54.165:443, WebSocket)\r\n";
constexpr std::string_view kSingaporeLater =
    "[2026-12-23 10:00:00] Connect() starting connection (eNetQOSLevelHigh, "
    "ext2-sgp1.steamserver.net:443, WebSocket)\r\n"
    "[2026-12-23 10:00:00] ConnectionCompleted() (103.10.124.123:443, WebSocket)\r\n";

// The addresses of the connections that `log` shows, oldest first.
std::vector<std::string> Addresses(const SteamLog& log) {
    std::vector<std::string> addresses;
    for (const ConnectionRecord& record : log.history.connections) {
        addresses.push_back(record.connection.address);
    }
    return addresses;
}

// A launch at 09:00, one log of 1.2 MB: Hong Kong after the launch, a MiB of failed
// reconnects, Singapore later. Read back to the launch, Hong Kong is found before Singapore;
// without a launch only the end is read.
TEST_F(ConnectionLogFile, ReadsBackToTheLaunchInOneFile) {
    WriteBytes(Current(), std::string(kHongKongAfterTheLaunch) +
                              test_support::FailedReconnects("2026-12-21 12:00:00", 1200 << 10) +
                              std::string(kSingaporeLater));
    const std::optional<long long> launch = text::CalendarSeconds("2026-12-21 09:00:00");
    const SteamLog log = Log(launch);
    EXPECT_EQ(Addresses(log),
              (std::vector<std::string>{"103.28.54.165:443", "103.10.124.123:443"}));
    EXPECT_FALSE(log.cutShort);
    EXPECT_EQ(Addresses(Log()), std::vector<std::string>{"103.10.124.123:443"});
}

// The current log begins after the launch: the previous one, which Steam rotated out, is
// read before it, also when the current one shows a connection.
TEST_F(ConnectionLogFile, ReadsThePreviousFileWhenTheCurrentBeginsAfterTheLaunch) {
    WriteBytes(Previous(), kHongKongAfterTheLaunch);
    WriteBytes(Current(), kSingaporeLater);
    const SteamLog log = Log(text::CalendarSeconds("2026-12-21 09:00:00"));
    EXPECT_EQ(Addresses(log),
              (std::vector<std::string>{"103.28.54.165:443", "103.10.124.123:443"}));
    EXPECT_FALSE(log.cutShort);
    EXPECT_EQ(Addresses(Log()), std::vector<std::string>{"103.10.124.123:443"});
    // A launch before everything the logs hold: both read whole, nothing is missing.
    EXPECT_FALSE(Log(text::CalendarSeconds("2026-12-01 00:00:00")).cutShort);
}

// A launch that the first 16 MiB of a 64 MB log do not reach: what was read is all that
// is known, and it says so.
TEST_F(ConnectionLogFile, LaunchBeyondTheLimitIsCutShort) {
    ASSERT_TRUE(MakeSparseFile(Current(), std::uint64_t{64} << 20));
    ASSERT_TRUE(AppendToFile(Current(), std::string("\r\n").append(kSingaporeLater)));
    WriteBytes(Previous(), kHongKongAfterTheLaunch);
    const SteamLog log = Log(text::CalendarSeconds("2026-12-21 09:00:00"));
    EXPECT_TRUE(log.cutShort);
    EXPECT_EQ(Addresses(log), std::vector<std::string>{"103.10.124.123:443"});
}

// Only the last MiB of a log of gigabytes is read: the run at its end is found, and the
// zeros before it are never taken for a line of their own.
TEST_F(ConnectionLogFile, BigLogReadsItsEndOnly) {
    for (const std::uint64_t size : {std::uint64_t{64} << 20, std::uint64_t{5} << 30}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(MakeSparseFile(Current(), size));
        ASSERT_TRUE(AppendToFile(Current(), std::string("\r\n").append(kTokyoRun)));
        const std::optional<FileTail> tail = ReadFileTail(Current(), kConnectionLogTailBytes);
        ASSERT_TRUE(tail.has_value());
        EXPECT_EQ(tail->bytes.size(), kConnectionLogTailBytes);
        EXPECT_FALSE(tail->fromFileStart);
        EXPECT_EQ(tail->bytes.substr(tail->bytes.size() - kTokyoRun.size()), kTokyoRun);
        const std::optional<LoggedConnection> last = Last();
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(last->address, "45.121.184.20:443");
        EXPECT_TRUE(last->signedIn);
    }
}

}  // namespace
}  // namespace zandrel::steam
