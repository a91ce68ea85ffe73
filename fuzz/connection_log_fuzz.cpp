// The connection log reader on arbitrary bytes: it never crashes, and what it hands out is
// only checked text: an address that parses as a server-list entry, one of the three
// transports, a stamp of digits in one of its two shapes, an endpoint that is an address or a
// CM host, all of them pieces of the input, none holding a byte outside letters, digits and
// ". : -" (the stamp's blank aside). A tail read from inside a file gives nothing that its
// first line alone could give. The history of every connection agrees with the last one (and
// knows where an attempt took its servers only from a line of Steam's directory), Steam's
// pings are kept one per site, of CM hosts only, without changing the connections, and
// the scan that decides on reading further back agrees with the history. Both files read back
// from their ends (split out of the input, with small reads) give checked text alike, and
// nothing is read beyond the files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "data/server_endpoint.h"
#include "steam/connection_log.h"
#include "steam/log_read_back.h"

namespace {

namespace data = zandrel::data;
namespace steam = zandrel::steam;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool OnlyEndpointBytes(std::string_view text) {
    for (char c : text) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == ':' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

bool IsStampShape(std::string_view stamp) {
    constexpr std::string_view kDated = "0000-00-00 00:00:00";
    if (stamp.empty()) {
        return true;
    }
    if (stamp.size() != 8 && stamp.size() != kDated.size()) {
        return false;
    }
    const std::string_view shape = kDated.substr(kDated.size() - stamp.size());
    for (size_t i = 0; i < stamp.size(); ++i) {
        if (shape[i] == '0' ? (stamp[i] < '0' || stamp[i] > '9') : stamp[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

void Check(const std::optional<steam::LoggedConnection>& last, std::string_view input) {
    if (!last) {
        return;
    }
    Require(data::ParseServerEndpoint(last->address).has_value());
    Require(last->transport == "WebSocket" || last->transport == "TCP" || last->transport == "UDP");
    Require(IsStampShape(last->stamp));
    Require(last->endpoint.empty() || data::ParseServerEndpoint(last->endpoint).has_value() ||
            last->endpoint.find(".steamserver.net:") != std::string_view::npos);
    Require(OnlyEndpointBytes(last->endpoint) && OnlyEndpointBytes(last->address));
    for (std::string_view part : {std::string_view(last->endpoint), std::string_view(last->address),
                                  std::string_view(last->stamp)}) {
        Require(input.find(part) != std::string_view::npos);
    }
}

// The input's first bytes choose a split into a previous and a current file, a first read, a
// limit and a launch time; the rest is the two files. What the read back hands out is checked
// text as above, and never read beyond the files.
void CheckReadBack(std::string_view input) {
    if (input.size() < 4) {
        return;
    }
    const auto byte = [&](size_t at) -> size_t { return static_cast<unsigned char>(input[at]); };
    const std::string_view files = input.substr(4);
    const size_t split = files.size() * byte(0) / 256;
    const steam::LogReach reach{.tail = 1 + byte(1) % 64, .limit = 1 + byte(1) % 64 + byte(2)};
    const std::optional<long long> since =
        byte(3) < 128 ? std::nullopt
                      : std::optional<long long>(1797800907 + (byte(3) - 192) * 3600);
    const std::string previousBytes(files.substr(0, split));
    const std::string currentBytes(files.substr(split));
    auto fileOf = [](const std::string& bytes) {
        return steam::LogFile{.opened = true,
                              .size = bytes.size(),
                              .read = [&bytes](unsigned long long offset, std::string& out) {
                                  Require(offset + out.size() <= bytes.size());
                                  out = bytes.substr(static_cast<size_t>(offset), out.size());
                                  return true;
                              }};
    };
    const steam::LogFile current = fileOf(currentBytes);
    const steam::SteamLog log = steam::ReadLogsBack(
        &current, [&]() -> std::optional<steam::LogFile> { return fileOf(previousBytes); }, since,
        reach);
    Require(log.access == steam::LogAccess::kRead);
    Require(!log.cutShort || since.has_value());
    for (const steam::ConnectionRecord& record : log.history.connections) {
        Check(record.connection, input);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const std::optional<steam::LoggedConnection> whole = steam::FindLastConnection(input, true);
    Check(whole, input);
    const std::optional<steam::LoggedConnection> inside = steam::FindLastConnection(input, false);
    Check(inside, input);
    // Skipping the first line can only lose a completion, never make one.
    Require(whole.has_value() || !inside.has_value());
    // The history hands out the same checked parts, ends with the last connection, and a
    // sign-in ended elsewhere only after a connection, with a stamp of the input.
    const steam::ConnectionHistory history = steam::ReadConnectionHistory(input, true);
    for (const steam::ConnectionRecord& record : history.connections) {
        Check(record.connection, input);
        // A known source comes from a line of Steam's directory, and names an attempt.
        Require(record.source == steam::ServerSource::kUnknown ||
                (input.find("GetCMListForConnect -- ") != std::string_view::npos &&
                 !record.connection.endpoint.empty()));
    }
    Require(history.connections.empty() ? !whole.has_value()
                                        : whole == history.connections.back().connection);
    if (history.loggedInElsewhere) {
        Require(!history.connections.empty() && IsStampShape(*history.loggedInElsewhere) &&
                input.find(*history.loggedInElsewhere) != std::string_view::npos);
    }
    const size_t firstEnd = input.find('\n');
    if (firstEnd != std::string_view::npos) {
        Require(!steam::FindLastConnection(input.substr(0, firstEnd + 1), false).has_value());
    }
    // Steam's pings: one kept per site at most, of a line with results, measured after 1970;
    // the connections read as they are without sites.
    const steam::PingSites sites{
        .count = 2, .siteOf = [](std::string_view endpoint) -> std::optional<size_t> {
            Require(endpoint.find(".steamserver.net:") != std::string_view::npos &&
                    OnlyEndpointBytes(endpoint));
            return endpoint.size() % 3 == 2 ? std::nullopt
                                            : std::optional<size_t>(endpoint.size() % 3);
        }};
    const steam::ConnectionHistory withPings = steam::ReadConnectionHistory(input, true, sites);
    Require(withPings.pings.size() == 2 && withPings.connections == history.connections);
    for (const std::optional<steam::SteamPing>& ping : withPings.pings) {
        Require(!ping || (ping->time >= 0 && ping->milliseconds <= 1000000000 &&
                          input.find(") results: ") != std::string_view::npos));
    }
    // The scan that decides whether to read further back agrees with the history.
    for (bool startsAtLine : {true, false}) {
        const steam::LogPartScan scan = steam::ScanLogPart(input, startsAtLine);
        Require(scan.completed ==
                !steam::ReadConnectionHistory(input, startsAtLine).connections.empty());
        Require(scan.firstDated == steam::FirstDatedTime(input, startsAtLine));
    }
    CheckReadBack(input);
    return 0;
}
