#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "data/server_list_file.h"
#include "directory/cm_list_answer.h"

// Planning a refresh of the server list from Steam's directory, and folding the directory's
// answers into the regions.
namespace zandrel::directory {

using data::Catalogue;
using data::CatalogueRegion;

// The most server-list entries a region takes from the directory: a real answer lists a
// handful per datacenter, and the server list file takes no more addresses per region.
inline constexpr size_t kMaxServersPerRegion = data::kServerListMaxAddressesPerRegion;

// The distinct queries (DirectoryQueryFor) of the regions that have a datacenter code, in
// region order; one empty query stands for every region whose code has no known cell.
std::vector<std::string> PlanQueries(const std::vector<CatalogueRegion>& regions);

// The entries that the directory gave for one query (none when the request failed).
struct QueryAnswer {
    std::string query;
    std::vector<CmListEntry> entries;
};

struct RefreshResult {
    std::vector<CatalogueRegion> regions;  // same names, same order
    std::vector<std::string> refreshed;    // names of the regions that got a new value
    std::vector<std::string> kept;         // names of the regions that kept both values
};

// Folds the answers into the regions. A region's entries are those whose dc code is the
// region's code, from its own query's answer first, then from the others in order. Its server
// list is then the IPv4 endpoints of those entries, without repeats, at most
// kMaxServersPerRegion, and its CM host the first WebSocket endpoint of its own code on port
// 443, else the first WebSocket endpoint of its own code. A region that gets either value is
// refreshed and keeps the other one when it got none; a region that gets neither (no entries,
// or only WebSocket hosts of other datacenters) is kept with both values. A region whose code
// another region of `regions` carries too is kept with both values: the answers cannot tell
// which of them an entry is for, and the one value they could tell as its own, its own CM
// host listed exactly, is the value it has.
RefreshResult MergeAnswers(const std::vector<CatalogueRegion>& regions,
                           const std::vector<QueryAnswer>& answers);

}  // namespace zandrel::directory
