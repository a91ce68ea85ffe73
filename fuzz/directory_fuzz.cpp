// The reader of Steam's directory answers on arbitrary bytes, and the merge of what it takes.
// - no crash, no sanitizer report, whatever the bytes;
// - a fault leaves no entries; every entry taken has a dc code of 1-32 lower-case letters and
//   digits and an endpoint of its kind's shape;
// - merged into a small catalogue, every region keeps its name and place, is either refreshed
//   or kept, has a server list of checked endpoints (at most the limit) unless it kept its own,
//   and a CM host of its own datacenter; a kept region has both of its values as they were.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "directory/catalogue_refresh.h"
#include "directory/cm_list_answer.h"
#include "directory/directory_cells.h"
#include "directory/endpoint_text.h"

namespace {

using namespace zandrel::directory;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool IsDcCode(const std::string& dc) {
    if (dc.empty() || dc.size() > 32) {
        return false;
    }
    for (char c : dc) {
        if (!(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

void CheckServerList(const std::string& list) {
    size_t count = 0;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        std::string_view entry(list.data() + start,
                               (end == std::string::npos ? list.size() : end) - start);
        Require(IsIpv4Endpoint(entry));
        ++count;
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    Require(count <= kMaxServersPerRegion);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    CmListAnswer answer = ReadCmListAnswer(body);
    if (answer.fault != AnswerFault::kNone) {
        Require(answer.entries.empty());
        return 0;
    }
    for (const CmListEntry& entry : answer.entries) {
        Require(IsDcCode(entry.dc));
        Require(entry.kind == CmKind::kNetfilter ? IsIpv4Endpoint(entry.endpoint)
                                                 : IsCmHostEndpoint(entry.endpoint));
    }

    const std::vector<CatalogueRegion> regions = {
        {"hk", "0.0.0.1:1", "ext1-hkg1.steamserver.net:443"},
        {"sg", "0.0.0.2:1", "ext2-sgp1.steamserver.net:443"},
        {"user", "0.0.0.3:1", "ext1-par1.steamserver.net:443"},
        {"none", "0.0.0.4:1", "cm.steamserver.net:443"},
    };
    RefreshResult result = MergeAnswers(regions, {{"cellid=33", answer.entries}});
    Require(result.regions.size() == regions.size());
    Require(result.refreshed.size() + result.kept.size() == regions.size());
    for (size_t i = 0; i < regions.size(); ++i) {
        const CatalogueRegion& before = regions[i];
        const CatalogueRegion& after = result.regions[i];
        Require(after.name == before.name);
        CheckServerList(after.servers);
        Require(after.cmHost == before.cmHost ||
                (IsCmHostEndpoint(after.cmHost) &&
                 RegionCode(after.cmHost) == RegionCode(before.cmHost)));
        const bool kept =
            std::find(result.kept.begin(), result.kept.end(), before.name) != result.kept.end();
        Require(!kept || after == before);
    }
    return 0;
}
