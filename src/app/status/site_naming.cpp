#include "app/status/site_naming.h"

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

// The first of `regions` whose server list holds the address of `address`; empty when none
// does or `address` is no address.
std::string FirstHolding(const IniDocument& catalogue,
                         const std::vector<std::string>& regions,
                         std::string_view address) {
    const std::optional<data::ServerEndpoint> wanted = data::ParseServerEndpoint(address);
    if (!wanted) {
        return {};
    }
    for (const std::string& region : regions) {
        if (ListHolds(catalogue, region, *wanted)) {
            return region;
        }
    }
    return {};
}

}  // namespace

std::string SiteRegionName(std::string_view endpoint,
                           std::string_view address,
                           const IniDocument& catalogue) {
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
        if (sameHost.size() == 1) {
            return sameHost.front();
        }
        // A code that several regions carry (the two carriers of one city) names none of
        // them alone: the address tells them apart, else the first stands for them all.
        if (sameCode.size() == 1) {
            return sameCode.front();
        }
        if (!sameCode.empty()) {
            std::string region = FirstHolding(catalogue, sameCode, address);
            return region.empty() ? sameCode.front() : region;
        }
    }
    return FirstHolding(catalogue, regions, address);
}

}  // namespace zandrel::app
