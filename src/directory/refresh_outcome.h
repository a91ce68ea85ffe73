#pragma once

#include <string>
#include <vector>

#include "directory/catalogue_refresh.h"

// What one refresh came to: the directory's replies read, merged, and judged as a whole.
namespace zandrel::directory {

// Why a request, or a whole refresh, gave nothing.
enum class RefreshFault {
    kNone,
    kNoHttp,         // the system's HTTP library cannot be loaded or started
    kBadAddress,     // the [Directory] Address setting is not a usable address
    kTimeout,        // no complete answer in time
    kCannotConnect,  // refused, unreachable, or the name is unknown
    kSecureChannel,  // the secure connection failed (certificate, protocol)
    kHttpStatus,     // an HTTP status other than 200
    kTooLarge,       // an answer over the size limit
    kNotJson,        // not a JSON text
    kBadShape,       // JSON, but not the directory's answer
    kNotSuccess,     // the answer's "success" is not true
    kNoEntries,      // answers, but no region got a value from them
    kOther,          // any other failure of the connection
};

// The reply to one request, as the HTTP client got it.
struct DirectoryReply {
    RefreshFault fault = RefreshFault::kOther;
    int httpStatus = 0;  // for kHttpStatus
    std::string body;    // for kNone
};

struct RefreshOutcome {
    // kNone when at least one region was refreshed; otherwise the reason, taken from the
    // first request in query order that failed, or kNoEntries when every request had an answer.
    RefreshFault fault = RefreshFault::kNone;
    int httpStatus = 0;
    RefreshResult result;
};

// Reads `replies` (one per entry of `queries`, in order), merges them into `regions`
// (MergeAnswers) and judges the whole.
RefreshOutcome FoldReplies(const std::vector<CatalogueRegion>& regions,
                           const std::vector<std::string>& queries,
                           const std::vector<DirectoryReply>& replies);

}  // namespace zandrel::directory
