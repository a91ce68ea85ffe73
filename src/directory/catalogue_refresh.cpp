#include "directory/catalogue_refresh.h"

#include <algorithm>

#include "directory/directory_cells.h"
#include "directory/endpoint_text.h"

namespace zandrel::directory {

namespace {

constexpr int kWebSocketPort = 443;

// The entries of `code`: those of the answer to `ownQuery` first, then the others.
std::vector<const CmListEntry*> EntriesOf(const std::string& code,
                                          const std::string& ownQuery,
                                          const std::vector<QueryAnswer>& answers) {
    std::vector<const CmListEntry*> found;
    auto collect = [&](const QueryAnswer& answer) {
        for (const CmListEntry& entry : answer.entries) {
            if (entry.dc == code) {
                found.push_back(&entry);
            }
        }
    };
    for (const QueryAnswer& answer : answers) {
        if (answer.query == ownQuery) {
            collect(answer);
        }
    }
    for (const QueryAnswer& answer : answers) {
        if (answer.query != ownQuery) {
            collect(answer);
        }
    }
    return found;
}

std::string ServerList(const std::vector<const CmListEntry*>& entries) {
    std::vector<std::string_view> taken;
    for (const CmListEntry* entry : entries) {
        if (entry->kind == CmKind::kNetfilter && taken.size() < kMaxServersPerRegion &&
            std::find(taken.begin(), taken.end(), entry->endpoint) == taken.end()) {
            taken.push_back(entry->endpoint);
        }
    }
    std::string list;
    for (std::string_view endpoint : taken) {
        if (!list.empty()) {
            list += ';';
        }
        list += endpoint;
    }
    return list;
}

// A host of another datacenter is passed over, so that a region never moves to another
// code (and with it to another datacenter's answers) through one odd entry.
std::string CmHost(const std::vector<const CmListEntry*>& entries, const std::string& code) {
    const CmListEntry* first = nullptr;
    for (const CmListEntry* entry : entries) {
        if (entry->kind != CmKind::kWebSocket || RegionCode(entry->endpoint) != code) {
            continue;
        }
        if (EndpointPort(entry->endpoint) == kWebSocketPort) {
            return entry->endpoint;
        }
        if (first == nullptr) {
            first = entry;
        }
    }
    return first != nullptr ? first->endpoint : std::string();
}

}  // namespace

std::vector<std::string> PlanQueries(const std::vector<CatalogueRegion>& regions) {
    std::vector<std::string> queries;
    for (const CatalogueRegion& region : regions) {
        std::string code = RegionCode(region.cmHost);
        if (code.empty()) {
            continue;
        }
        std::string query = DirectoryQueryFor(code);
        if (std::find(queries.begin(), queries.end(), query) == queries.end()) {
            queries.push_back(std::move(query));
        }
    }
    return queries;
}

RefreshResult MergeAnswers(const std::vector<CatalogueRegion>& regions,
                           const std::vector<QueryAnswer>& answers) {
    RefreshResult result;
    result.regions = regions;
    std::vector<std::string> codes;
    for (const CatalogueRegion& region : regions) {
        codes.push_back(RegionCode(region.cmHost));
    }
    for (CatalogueRegion& region : result.regions) {
        const std::string& code = codes[&region - result.regions.data()];
        // The directory tells datacenters apart, not the regions that share one (the two
        // carriers of one city): of its answer such a region could take only its own CM host,
        // which it has already, so it keeps both values.
        if (code.empty() || std::count(codes.begin(), codes.end(), code) > 1) {
            result.kept.push_back(region.name);
            continue;
        }
        const std::vector<const CmListEntry*> entries =
            EntriesOf(code, DirectoryQueryFor(code), answers);
        // Entries of the code that give neither value (only another datacenter's hosts, say)
        // refresh nothing: the region keeps its values and counts as kept.
        std::string servers = ServerList(entries);
        std::string host = CmHost(entries, code);
        if (servers.empty() && host.empty()) {
            result.kept.push_back(region.name);
            continue;
        }
        if (!servers.empty()) {
            region.servers = std::move(servers);
        }
        if (!host.empty()) {
            region.cmHost = std::move(host);
        }
        result.refreshed.push_back(region.name);
    }
    return result;
}

}  // namespace zandrel::directory
