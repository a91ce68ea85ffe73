/*
 * Turns the text of a server list into address and port pairs, strictly. ParseServerList cuts the
 * text at ";" and passes each piece to ParseServerEndpoint, which reads the port and the four
 * address parts through ParseNumber. One bad piece fails the whole list.
 * FirstEndpointOfEachAddress then works on the parsed result.
 */
#include "data/server_endpoint.h"

#include <algorithm>

namespace zandrel::data {
namespace {

// A decimal number without leading zeros and at most `maxValue`; nullopt otherwise.
std::optional<uint32_t> ParseNumber(std::string_view digits, uint32_t maxValue) {
    // Five digits at most keep the sum below 100000, so it cannot overflow; "0" passes, "00" does
    // not.
    if (digits.empty() || digits.size() > 5 || (digits.size() > 1 && digits[0] == '0')) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value > maxValue) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<ServerEndpoint> ParseServerEndpoint(std::string_view entry) {
    const size_t colon = entry.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view address = entry.substr(0, colon);
    const std::optional<uint32_t> port = ParseNumber(entry.substr(colon + 1), 65535);
    // ParseNumber accepts 0, so port 0 is refused here.
    if (!port || *port == 0) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (int part = 0; part < 4; ++part) {
        const size_t dot = address.find('.');
        const bool last = part == 3;
        // Only the fourth part may lack a following dot: "1.2.3" fails at part 2, "1.2.3.4.5" at
        // part 3.
        if (last != (dot == std::string_view::npos)) {
            return std::nullopt;
        }
        const std::optional<uint32_t> number = ParseNumber(address.substr(0, dot), 255);
        if (!number) {
            return std::nullopt;
        }
        value = (value << 8) | *number;
        address = last ? std::string_view() : address.substr(dot + 1);
    }
    return ServerEndpoint{value, static_cast<uint16_t>(*port)};
}

std::optional<std::vector<ServerEndpoint>> ParseServerList(std::string_view servers,
                                                           std::string_view* badEntry) {
    std::vector<ServerEndpoint> endpoints;
    for (;;) {
        const size_t cut = servers.find(';');
        const std::string_view entry = servers.substr(0, cut);
        const std::optional<ServerEndpoint> endpoint = ParseServerEndpoint(entry);
        if (!endpoint) {
            // The view points into the caller's text and is valid only as long as that text.
            if (badEntry != nullptr) {
                *badEntry = entry;
            }
            return std::nullopt;
        }
        endpoints.push_back(*endpoint);
        // Checked after parsing, so a final ";" leaves an empty entry that fails in the next
        // round.
        if (cut == std::string_view::npos) {
            return endpoints;
        }
        servers.remove_prefix(cut + 1);
    }
}

std::vector<ServerEndpoint> FirstEndpointOfEachAddress(
    const std::vector<ServerEndpoint>& endpoints) {
    std::vector<ServerEndpoint> first;
    for (const ServerEndpoint& endpoint : endpoints) {
        const bool seen = std::any_of(first.begin(), first.end(), [&](const ServerEndpoint& e) {
            return e.address == endpoint.address;
        });
        if (!seen) {
            first.push_back(endpoint);
        }
    }
    return first;
}

}  // namespace zandrel::data
