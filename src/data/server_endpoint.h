#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The entries of a server list: an IPv4 address in dotted decimal, ":", a port.
namespace zandrel::data {

struct ServerEndpoint {
    uint32_t address = 0;  // host order: the first number of the dotted form is the top byte
    uint16_t port = 0;

    friend bool operator==(const ServerEndpoint&, const ServerEndpoint&) = default;
};

// `entry` as an endpoint: four numbers 0-255 without leading zeros joined by ".", then ":"
// and a port 1-65535 without leading zeros; nothing else (no blanks). nullopt otherwise.
std::optional<ServerEndpoint> ParseServerEndpoint(std::string_view entry);

// The server list's entries, split at ";", each parsed; nullopt for an entry, the empty
// first or last one included, that does not parse. `badEntry` then gets the entry.
std::optional<std::vector<ServerEndpoint>> ParseServerList(std::string_view servers,
                                                           std::string_view* badEntry = nullptr);

// Each address of `endpoints` once, with the port of its first endpoint, in the order of
// their first endpoints.
std::vector<ServerEndpoint> FirstEndpointOfEachAddress(
    const std::vector<ServerEndpoint>& endpoints);

}  // namespace zandrel::data
