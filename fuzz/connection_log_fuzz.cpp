// The connection log reader on arbitrary bytes: it never crashes, and what it hands out is
// only checked text: an address that parses as a server-list entry, one of the three
// transports, a stamp of digits in one of its two shapes, an endpoint that is an address or a
// CM host, all of them pieces of the input, none holding a byte outside letters, digits and
// ". : -" (the stamp's blank aside). A tail read from inside a file gives nothing that its
// first line alone could give. The history of every connection agrees with the last one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "data/server_endpoint.h"
#include "steam/connection_log.h"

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
    return 0;
}
