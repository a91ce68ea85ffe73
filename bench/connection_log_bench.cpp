// The status line's read of Steam's connection log: the last MiB of a 64 MB log read from disk
// and searched for the last completed connection, as the program does at every activation of
// its window (here with POSIX calls; the program's Win32 read does the same: size, seek, one
// read); the read back over 16 MiB that a launch before the whole log asks for; and the
// search alone over the last MiB.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "steam/connection_log.h"
#include "steam/log_read_back.h"

namespace {

namespace steam = zandrel::steam;

constexpr size_t kLogSize = 64u << 20;

// One run of Steam as its log shows it: the directory asked, a WebSocket connection, the
// sign-in, and the other lines around them.
constexpr std::string_view kRun =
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
    "processing complete\r\n"
    "[2026-12-20 23:40:02] [Logged On, 4, 7] [U:1:1000001] ConnectionDisconnected('Disconnected "
    "By Remote Host') : 'Failure' (103.28.54.165:443, WebSocket)\r\n"
    "[2026-12-20 23:40:02] StartAutoReconnect() will start in 11.0 seconds (attempt 1)\r\n";

// A 64 MB log of runs in a temporary file, removed at exit.
const std::string& LogPath() {
    static const std::string path = [] {
        char name[] = "/tmp/zandrel-log-bench-XXXXXX";
        const int file = mkstemp(name);
        if (file < 0) {
            std::abort();
        }
        std::string block;
        while (block.size() < (1u << 20)) {
            block.append(kRun);
        }
        for (size_t written = 0; written < kLogSize; written += block.size()) {
            if (write(file, block.data(), block.size()) != static_cast<ssize_t>(block.size())) {
                std::abort();
            }
        }
        close(file);
        static const std::string kept = name;
        std::atexit([] { std::remove(kept.c_str()); });
        return kept;
    }();
    return path;
}

// The file at `path` opened with POSIX calls for the program's read back (sized once, each
// piece read with one pread); the descriptor is closed at exit.
steam::LogFile OpenLog(const std::string& path) {
    const int file = open(path.c_str(), O_RDONLY);
    struct stat status {};
    if (file < 0 || fstat(file, &status) != 0) {
        std::abort();
    }
    return {.opened = true,
            .size = static_cast<unsigned long long>(status.st_size),
            .read = [file](unsigned long long offset, std::string& bytes) {
                const ssize_t got =
                    pread(file, bytes.data(), bytes.size(), static_cast<off_t>(offset));
                if (got < 0) {
                    return false;
                }
                bytes.resize(static_cast<size_t>(got));
                return true;
            }};
}

// The last MiB of the file, as the program reads it first.
std::optional<std::string> ReadTail(const std::string& path) {
    std::optional<steam::FileTail> tail =
        steam::ReadLogTail(OpenLog(path), steam::kConnectionLogTailBytes);
    return tail ? std::optional<std::string>(std::move(tail->bytes)) : std::nullopt;
}

// The program's read at every activation of its window with no launch to judge: the end
// holds a connection, so nothing more is read.
void BM_LastConnectionOf64MbLog(benchmark::State& state) {
    const steam::LogFile file = OpenLog(LogPath());
    for (auto _ : state) {
        steam::SteamLog log = steam::ReadLogsBack(&file, {}, std::nullopt);
        if (log.history.connections.empty()) {
            state.SkipWithError("no connection read");
            return;
        }
        benchmark::DoNotOptimize(log);
    }
}

// The most the read does with a launch before everything a 64 MB log holds: 16 MiB read back.
void BM_ReadBackToALaunchBeforeTheLog(benchmark::State& state) {
    const steam::LogFile file = OpenLog(LogPath());
    for (auto _ : state) {
        steam::SteamLog log = steam::ReadLogsBack(&file, {}, 0);
        if (!log.cutShort) {
            state.SkipWithError("the read reached the launch");
            return;
        }
        benchmark::DoNotOptimize(log);
    }
}

void BM_SearchOfTheLastMib(benchmark::State& state) {
    const std::optional<std::string> tail = ReadTail(LogPath());
    if (!tail) {
        state.SkipWithError("the log cannot be read");
        return;
    }
    for (auto _ : state) {
        std::optional<steam::LoggedConnection> last = steam::FindLastConnection(*tail, false);
        benchmark::DoNotOptimize(last);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tail->size()));
}

BENCHMARK(BM_LastConnectionOf64MbLog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBackToALaunchBeforeTheLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchOfTheLastMib)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
