#include "app/site_naming.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "data/server_catalogue.h"
#include "data/server_endpoint.h"
#include "directory/directory_cells.h"
#include "text/byte_text.h"

namespace zandrel::app {
namespace {

// The host of a CM endpoint in ASCII lower case, without its port.
std::string HostOf(std::string_view endpoint) {
    return text::AsciiLower(endpoint.substr(0, endpoint.find(':')));
}

// True when the server list of `region` holds the address of `wanted` (any port).
bool ListHolds(const IniDocument& catalogue,
               const std::string& region,
               const data::ServerEndpoint& wanted) {
    const auto servers = data::ParseServerList(data::RegionServers(catalogue, region));
    if (!servers) {
        return false;
    }
    for (const data::ServerEndpoint& server : *servers) {
        if (server.address == wanted.address) {
            return true;
        }
    }
    return false;
}

// The regions of `regions` whose server list holds the address of `address`; none when
// `address` is no address.
std::vector<std::string> Holding(const IniDocument& catalogue,
                                 const std::vector<std::string>& regions,
                                 std::string_view address) {
    std::vector<std::string> holding;
    const std::optional<data::ServerEndpoint> wanted = data::ParseServerEndpoint(address);
    if (!wanted) {
        return holding;
    }
    for (const std::string& region : regions) {
        if (ListHolds(catalogue, region, *wanted)) {
            holding.push_back(region);
        }
    }
    return holding;
}

bool Among(const std::vector<std::string>& regions, std::string_view region) {
    return !region.empty() && std::find(regions.begin(), regions.end(), region) != regions.end();
}

// Of regions that tie, `preferred` when it is one of them, else the first; empty for none.
std::string OfTied(const std::vector<std::string>& tied, std::string_view preferred) {
    if (Among(tied, preferred)) {
        return std::string(preferred);
    }
    return tied.empty() ? std::string() : tied.front();
}

}  // namespace

std::string SiteRegionName(std::string_view endpoint,
                           std::string_view address,
                           const IniDocument& catalogue,
                           std::string_view preferred) {
    const std::vector<std::string> regions = data::RegionNames(catalogue);
    const bool byHost = !endpoint.empty() && !data::ParseServerEndpoint(endpoint).has_value();
    if (byHost) {
        const std::string host = HostOf(endpoint);
        std::vector<std::string> sameHost;
        std::vector<std::string> sameCode;
        const std::string code = directory::RegionCode(endpoint);
        for (const std::string& region : regions) {
            const std::string cmHost = data::RegionCmHost(catalogue, region);
            if (!host.empty() && HostOf(cmHost) == host) {
                sameHost.push_back(region);
            }
            if (!code.empty() && directory::RegionCode(cmHost) == code) {
                sameCode.push_back(region);
            }
        }
        // Rows that share the host are all what the launch wrote: the launched one is named.
        if (sameHost.size() == 1 || Among(sameHost, preferred)) {
            return OfTied(sameHost, preferred);
        }
        // A code that several regions carry (the two carriers of one city) names none of
        // them alone: the address tells them apart, else they all tie.
        if (sameCode.size() == 1) {
            return sameCode.front();
        }
        if (!sameCode.empty()) {
            const std::vector<std::string> holding = Holding(catalogue, sameCode, address);
            return OfTied(holding.empty() ? sameCode : holding, preferred);
        }
    }
    return OfTied(Holding(catalogue, regions, address), preferred);
}

}  // namespace zandrel::app
