#include "directory/cm_list_answer.h"

// The answer is untrusted: parse without exceptions (a throw inside the library would end
// the program instead) and check every type before touching a value.
#define JSON_NOEXCEPTION 1
#define JSON_USE_IMPLICIT_CONVERSIONS 0
#define JSON_NO_IO 1
#include <nlohmann/json.hpp>

#include "directory/endpoint_text.h"

namespace zandrel::directory {

namespace {

using Json = nlohmann::json;

constexpr size_t kMaxDcLength = 32;
// The answer's values lie four levels deep; deeper values are parsed but never stored, so a
// hostile nesting costs neither memory nor time for a tree nobody reads.
constexpr int kMaxKeptDepth = 8;

// The string member `key` of `object`, or nullptr when it is missing or not a string.
const std::string* StringMember(const Json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return nullptr;
    }
    return found->get_ptr<const std::string*>();
}

// The dc code in lower case, or empty when it is not 1-32 ASCII letters and digits.
std::string DcCode(const std::string& dc) {
    if (dc.empty() || dc.size() > kMaxDcLength) {
        return {};
    }
    std::string code;
    for (char c : dc) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (!(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9')) {
            return {};
        }
        code.push_back(c);
    }
    return code;
}

void TakeEntry(const Json& item, std::vector<CmListEntry>& entries) {
    if (!item.is_object()) {
        return;
    }
    const std::string* endpoint = StringMember(item, "endpoint");
    const std::string* type = StringMember(item, "type");
    const std::string* dc = StringMember(item, "dc");
    if (endpoint == nullptr || type == nullptr || dc == nullptr) {
        return;
    }
    std::string code = DcCode(*dc);
    if (code.empty()) {
        return;
    }
    if (*type == "netfilter" && IsIpv4Endpoint(*endpoint)) {
        entries.push_back({std::move(code), CmKind::kNetfilter, *endpoint});
    } else if (*type == "websockets" && IsCmHostEndpoint(*endpoint)) {
        entries.push_back({std::move(code), CmKind::kWebSocket, *endpoint});
    }
}

}  // namespace

CmListAnswer ReadCmListAnswer(std::string_view body) {
    CmListAnswer answer;
    if (body.size() > kMaxAnswerBytes) {
        answer.fault = AnswerFault::kTooLarge;
        return answer;
    }
    auto shallowOnly = [](int depth, Json::parse_event_t, Json&) { return depth <= kMaxKeptDepth; };
    Json root = Json::parse(body.begin(), body.end(), shallowOnly, /*allow_exceptions=*/false);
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
    for (const Json& item : *list) {
        TakeEntry(item, answer.entries);
    }
    return answer;
}

}  // namespace zandrel::directory
