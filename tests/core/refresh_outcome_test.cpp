/*
 * Feeds hand-made directory replies to FoldReplies, which turns the replies to a set of queries
 * into one outcome for the whole refresh. A reply that yields servers for a region makes the
 * outcome a success, and a region that got nothing keeps its old values and is listed as kept.
 * When no region was refreshed, the outcome names the first failure in reply order and the regions
 * stay as they were.
 */
#include "directory/refresh_outcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zandrel::directory {
namespace {

const std::vector<CatalogueRegion> kRegions = {
    {"Hong Kong", "9.9.9.1:27017", "ext1-hkg1.steamserver.net:443"},
    {"Singapore", "9.9.9.2:27017", "ext2-sgp1.steamserver.net:443"},
};
const std::vector<std::string> kQueries = {"cellid=33", "cellid=35"};

const char kHongKong[] =
    R"({"response":{"serverlist":[{"endpoint":"1.2.3.4:27017","type":"netfilter","dc":"hkg1"}],)"
    R"("success":true}})";
const char kEmpty[] = R"({"response":{"serverlist":[],"success":true}})";

DirectoryReply Ok(const std::string& body) {
    return {RefreshFault::kNone, 200, body};
}

TEST(FoldReplies, OneRefreshedRegionIsASuccess) {
    RefreshOutcome outcome =
        FoldReplies(kRegions, kQueries, {Ok(kHongKong), {RefreshFault::kTimeout, 0, ""}});
    EXPECT_EQ(outcome.fault, RefreshFault::kNone);
    EXPECT_EQ(outcome.result.regions[0].servers, "1.2.3.4:27017");
    EXPECT_EQ(outcome.result.kept, std::vector<std::string>{"Singapore"});
}

TEST(FoldReplies, NamesTheFirstFailureWhenNothingWasRefreshed) {
    struct Case {
        std::vector<DirectoryReply> replies;
        RefreshFault fault;
        int httpStatus;
    };
    // An empty server list is no failure of its own: kEmpty followed by kCannotConnect gives
    // kCannotConnect, and two kEmpty give kNoEntries. The status belongs to the fault that is
    // named, so a 503 that comes after a body that is not JSON leaves httpStatus at 0.
    const Case cases[] = {
        {{{RefreshFault::kTimeout, 0, ""}, {RefreshFault::kTimeout, 0, ""}},
         RefreshFault::kTimeout,
         0},
        {{Ok(kEmpty), {RefreshFault::kCannotConnect, 0, ""}}, RefreshFault::kCannotConnect, 0},
        {{{RefreshFault::kHttpStatus, 503, ""}, Ok("<html>")}, RefreshFault::kHttpStatus, 503},
        {{Ok("<html>"), {RefreshFault::kHttpStatus, 503, ""}}, RefreshFault::kNotJson, 0},
        {{Ok(R"({"response":{"success":false}})"), Ok(kEmpty)}, RefreshFault::kNotSuccess, 0},
        {{Ok("[]"), Ok(kEmpty)}, RefreshFault::kBadShape, 0},
        {{Ok(std::string(kMaxAnswerBytes + 1, ' ')), Ok(kEmpty)}, RefreshFault::kTooLarge, 0},
        {{Ok(kEmpty), Ok(kEmpty)}, RefreshFault::kNoEntries, 0},
        {{}, RefreshFault::kOther, 0},
    };
    for (const Case& c : cases) {
        RefreshOutcome outcome = FoldReplies(kRegions, kQueries, c.replies);
        EXPECT_EQ(outcome.fault, c.fault);
        EXPECT_EQ(outcome.httpStatus, c.httpStatus);
        EXPECT_TRUE(outcome.result.refreshed.empty());
        // A refresh without a result must not lose anything: the first region still has the
        // servers it came in with.
        EXPECT_EQ(outcome.result.regions[0].servers, "9.9.9.1:27017");
    }
}

TEST(FoldReplies, AnswersWithoutAUsableValueGiveNoEntries) {
    // Hong Kong's datacenter lists only another datacenter's WebSocket host.
    const char otherHost[] =
        R"({"response":{"serverlist":[{"endpoint":"ext1-sgp1.steamserver.net:443",)"
        R"("type":"websockets","dc":"hkg1"}],"success":true}})";
    RefreshOutcome outcome = FoldReplies(kRegions, kQueries, {Ok(otherHost), Ok(kEmpty)});
    EXPECT_EQ(outcome.fault, RefreshFault::kNoEntries);
    EXPECT_TRUE(outcome.result.refreshed.empty());
    EXPECT_EQ(outcome.result.regions, kRegions);
}

}  // namespace
}  // namespace zandrel::directory
