// The reader of Steam's directory answers on arbitrary bytes, and the merge of what it takes.
// - no crash, no sanitizer report, whatever the bytes;
// - the reader agrees with a full JSON library (nlohmann/json, on the build machine only) on
//   every input: the same fault, and the same entries in the same order;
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

// The library as the reference reader, without exceptions: a parse error is a result.
#define JSON_NOEXCEPTION 1
#define JSON_USE_IMPLICIT_CONVERSIONS 0
#define JSON_NO_IO 1
#include <nlohmann/json.hpp>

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

// The answer as nlohmann/json reads it (of two members with one name, its objects keep the
// later), with the checks of the entries that the reader makes.
CmListAnswer ReferenceAnswer(std::string_view body) {
    using Json = nlohmann::json;
    CmListAnswer answer;
    if (body.size() > kMaxAnswerBytes) {
        answer.fault = AnswerFault::kTooLarge;
        return answer;
    }
    // Values below the entries' members are checked and dropped, so deep nesting stays cheap.
    auto shallow = [](int depth, Json::parse_event_t, Json&) { return depth <= 8; };
    Json root = Json::parse(body.begin(), body.end(), shallow, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        answer.fault = AnswerFault::kNotJson;
        return answer;
    }
    auto response = root.is_object() ? root.find("response") : root.end();
    if (response == root.end() || !response->is_object()) {
        answer.fault = AnswerFault::kBadShape;
        return answer;
    }
    auto success = response->find("success");
    if (success == response->end() || !success->is_boolean() || !success->get<bool>()) {
        answer.fault = AnswerFault::kNotSuccess;
        return answer;
    }
    auto list = response->find("serverlist");
    if (list == response->end() || !list->is_array()) {
        answer.fault = AnswerFault::kBadShape;
        return answer;
    }
    auto text = [](const Json& item, const char* key) -> const std::string* {
        auto found = item.find(key);
        return found != item.end() && found->is_string() ? found->get_ptr<const std::string*>()
                                                         : nullptr;
    };
    for (const Json& item : *list) {
        if (!item.is_object()) {
            continue;
        }
        const std::string* endpoint = text(item, "endpoint");
        const std::string* type = text(item, "type");
        const std::string* dc = text(item, "dc");
        if (endpoint == nullptr || type == nullptr || dc == nullptr) {
            continue;
        }
        std::string code = *dc;
        for (char& c : code) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        if (!IsDcCode(code)) {
            continue;
        }
        if (*type == "netfilter" && IsIpv4Endpoint(*endpoint)) {
            answer.entries.push_back({code, CmKind::kNetfilter, *endpoint});
        } else if (*type == "websockets" && IsCmHostEndpoint(*endpoint)) {
            answer.entries.push_back({code, CmKind::kWebSocket, *endpoint});
        }
    }
    return answer;
}

void RequireSameAnswer(const CmListAnswer& mine, const CmListAnswer& reference) {
    Require(mine.fault == reference.fault);
    Require(mine.entries.size() == reference.entries.size());
    for (size_t i = 0; i < mine.entries.size(); ++i) {
        Require(mine.entries[i].dc == reference.entries[i].dc);
        Require(mine.entries[i].kind == reference.entries[i].kind);
        Require(mine.entries[i].endpoint == reference.entries[i].endpoint);
    }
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
    RequireSameAnswer(answer, ReferenceAnswer(body));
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
