#include "directory/refresh_outcome.h"

#include <cstddef>

namespace zandrel::directory {

namespace {

RefreshFault FaultOf(AnswerFault fault) {
    switch (fault) {
        case AnswerFault::kNone:
            return RefreshFault::kNone;
        case AnswerFault::kTooLarge:
            return RefreshFault::kTooLarge;
        case AnswerFault::kNotJson:
            return RefreshFault::kNotJson;
        case AnswerFault::kBadShape:
            return RefreshFault::kBadShape;
        case AnswerFault::kNotSuccess:
            return RefreshFault::kNotSuccess;
    }
    return RefreshFault::kOther;
}

}  // namespace

RefreshOutcome FoldReplies(const std::vector<CatalogueRegion>& regions,
                           const std::vector<std::string>& queries,
                           const std::vector<DirectoryReply>& replies) {
    RefreshOutcome outcome;
    std::vector<QueryAnswer> answers;
    bool failed = false;
    for (size_t i = 0; i < queries.size(); ++i) {
        RefreshFault fault = i < replies.size() ? replies[i].fault : RefreshFault::kOther;
        if (fault == RefreshFault::kNone) {
            CmListAnswer answer = ReadCmListAnswer(replies[i].body);
            fault = FaultOf(answer.fault);
            answers.push_back({queries[i], std::move(answer.entries)});
        }
        if (fault != RefreshFault::kNone && !failed) {
            failed = true;
            outcome.fault = fault;
            outcome.httpStatus = fault == RefreshFault::kHttpStatus ? replies[i].httpStatus : 0;
        }
    }
    outcome.result = MergeAnswers(regions, answers);
    if (!outcome.result.refreshed.empty()) {
        outcome.fault = RefreshFault::kNone;
        outcome.httpStatus = 0;
    } else if (!failed) {
        outcome.fault = RefreshFault::kNoEntries;
    }
    return outcome;
}

}  // namespace zandrel::directory
