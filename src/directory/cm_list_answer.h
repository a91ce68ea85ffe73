#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The answer of Steam's directory to GetCMListForConnect, read as untrusted input.
namespace zandrel::directory {

// The most of an answer that is read; a longer answer is refused whole.
inline constexpr size_t kMaxAnswerBytes = 1024 * 1024;

enum class AnswerFault {
    kNone,
    kTooLarge,    // more than kMaxAnswerBytes
    kNotJson,     // not a JSON text (or not UTF-8, or a number too large for a double)
    kBadShape,    // JSON, but no {"response": {"success": ..., "serverlist": [...]}}
    kNotSuccess,  // "success" is not true
};

enum class CmKind {
    kNetfilter,  // the TCP protocol: endpoint "a.b.c.d:port"
    kWebSocket,  // WebSocket: endpoint "<name>.steamserver.net:port"
};

// One entry of the server list that passed every check.
struct CmListEntry {
    std::string dc;  // datacenter code, ASCII lower case
    CmKind kind;
    std::string endpoint;
};

struct CmListAnswer {
    AnswerFault fault = AnswerFault::kNone;
    // The entries taken, in answer order: an object with "endpoint", "type" and "dc" strings,
    // of type "netfilter" with an IPv4 endpoint or "websockets" with a Steam CM host, and a
    // dc code of 1 to 32 ASCII letters and digits. Every other entry is skipped. Empty when
    // there is a fault.
    std::vector<CmListEntry> entries;
};

CmListAnswer ReadCmListAnswer(std::string_view body);

}  // namespace zandrel::directory
