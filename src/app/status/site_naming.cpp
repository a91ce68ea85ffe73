#include "app/status/site_naming.h"

#include <algorithm>
#include <optional>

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

template <typename Region>
bool Among(const std::vector<const Region*>& regions, std::string_view name) {
    return !name.empty() && std::any_of(regions.begin(), regions.end(),
                                        [&](const Region* region) { return region->name == name; });
}

// Of regions that tie, `preferred` when it is one of them, else the first; empty for none.
template <typename Region>
std::string OfTied(const std::vector<const Region*>& tied, std::string_view preferred) {
    if (Among(tied, preferred)) {
        return std::string(preferred);
    }
    return tied.empty() ? std::string() : tied.front()->name;
}

}  // namespace

SiteNamer::SiteNamer(const IniDocument& catalogue) {
    for (std::string& name : data::RegionNames(catalogue)) {
        const std::string cmHost = data::RegionCmHost(catalogue, name);
        Region& region = regions.emplace_back();
        region.host = HostOf(cmHost);
        region.code = directory::RegionCode(cmHost);
        if (const auto servers = data::ParseServerList(data::RegionServers(catalogue, name))) {
            for (const data::ServerEndpoint& server : *servers) {
                region.addresses.push_back(server.address);
            }
        }
        region.name = std::move(name);
    }
}

std::vector<const SiteNamer::Region*> SiteNamer::Holding(std::vector<const Region*> among,
                                                         std::string_view address) const {
    const std::optional<data::ServerEndpoint> wanted = data::ParseServerEndpoint(address);
    std::erase_if(among, [&](const Region* region) {
        return !wanted || std::find(region->addresses.begin(), region->addresses.end(),
                                    wanted->address) == region->addresses.end();
    });
    return among;
}

std::string SiteNamer::Name(std::string_view endpoint,
                            std::string_view address,
                            std::string_view preferred) const {
    std::vector<const Region*> all;
    for (const Region& region : regions) {
        all.push_back(&region);
    }
    const bool byHost = !endpoint.empty() && !data::ParseServerEndpoint(endpoint).has_value();
    if (byHost) {
        const std::string host = HostOf(endpoint);
        const std::string code = directory::RegionCode(endpoint);
        std::vector<const Region*> sameHost;
        std::vector<const Region*> sameCode;
        for (const Region* region : all) {
            if (!host.empty() && region->host == host) {
                sameHost.push_back(region);
            }
            if (!code.empty() && region->code == code) {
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
            return sameCode.front()->name;
        }
        if (!sameCode.empty()) {
            const std::vector<const Region*> holding = Holding(sameCode, address);
            return OfTied(holding.empty() ? sameCode : holding, preferred);
        }
    }
    return OfTied(Holding(all, address), preferred);
}

steam::PingSites SiteNamer::PingSitesOf(std::string_view preferred) const {
    return {.count = regions.size(),
            .siteOf = [this, launched = std::string(preferred)](
                          std::string_view endpoint) -> std::optional<size_t> {
                const std::string name = Name(endpoint, "", launched);
                for (size_t i = 0; i < regions.size(); ++i) {
                    if (!name.empty() && regions[i].name == name) {
                        return i;
                    }
                }
                return std::nullopt;
            }};
}

std::string SiteRegionName(std::string_view endpoint,
                           std::string_view address,
                           const IniDocument& catalogue,
                           std::string_view preferred) {
    return SiteNamer(catalogue).Name(endpoint, address, preferred);
}

}  // namespace zandrel::app
