#include "directory/directory_fetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "directory/cm_list_answer.h"
#include "support/cm_stand_in.h"
#include "support/file_bytes.h"
#include "support/stand_in_directory.h"

namespace zandrel::directory {
namespace {

using test_support::StandInDirectory;

const std::wstring kAnswers = std::wstring(L"" ZANDREL_WINDOWS_TEST_DATA) + L"\\directory";

const std::vector<std::string> kPaths = {
    "/ISteamDirectory/GetCMListForConnect/v1/?cellid=33",
    "/ISteamDirectory/GetCMListForConnect/v1/?cellid=47&realm=steamchina",
    "/ISteamDirectory/GetCMListForConnect/v1/",
};

DirectoryAddress AddressOf(const std::string& url) {
    return ParseDirectoryAddress(url).value_or(DirectoryAddress{});
}

TEST(DirectoryFetch, AsksForEveryPathAtOnceAndGetsEachAnswer) {
    StandInDirectory directory("127.0.0.61", "answers", kAnswers);
    ASSERT_TRUE(directory.Listening());
    std::vector<DirectoryReply> replies = DirectoryFetch().Run(AddressOf(directory.Url()), kPaths);

    const wchar_t* files[] = {L"cell-33.json", L"cell-47-steamchina.json", L"cell-none.json"};
    ASSERT_EQ(replies.size(), 3u);
    for (size_t i = 0; i < replies.size(); ++i) {
        EXPECT_EQ(replies[i].fault, RefreshFault::kNone) << i;
        EXPECT_EQ(replies[i].body, test_support::ReadBytes(kAnswers + L"\\" + files[i])) << i;
    }
    std::vector<std::string> requests = directory.Requests();
    std::sort(requests.begin(), requests.end());
    std::vector<std::string> expected;
    for (const std::string& path : kPaths) {
        expected.push_back("GET " + path + " HTTP/1.1");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(requests, expected);
}

TEST(DirectoryFetch, ReportsEachKindOfFailure) {
    struct Case {
        const char* mode;
        RefreshFault fault;
        int httpStatus;
    };
    const Case cases[] = {
        {"status", RefreshFault::kHttpStatus, 503},
        {"oversized", RefreshFault::kTooLarge, 0},
    };
    for (const Case& c : cases) {
        StandInDirectory directory("127.0.0.62", c.mode);
        ASSERT_TRUE(directory.Listening()) << c.mode;
        for (const DirectoryReply& reply :
             DirectoryFetch().Run(AddressOf(directory.Url()), kPaths)) {
            EXPECT_EQ(reply.fault, c.fault) << c.mode;
            EXPECT_EQ(reply.httpStatus, c.httpStatus) << c.mode;
            EXPECT_TRUE(reply.body.empty()) << c.mode;
        }
    }
    // A body that is no answer still arrives whole; reading it is the reader's job.
    StandInDirectory malformed("127.0.0.62", "malformed");
    for (const DirectoryReply& reply : DirectoryFetch().Run(AddressOf(malformed.Url()), kPaths)) {
        EXPECT_EQ(reply.fault, RefreshFault::kNone);
        EXPECT_EQ(reply.body, "<html><body>Service temporarily unavailable</body></html>");
    }
}

TEST(DirectoryFetch, ARefusedConnectionCannotConnect) {
    auto closed = test_support::StandInCm::Start("127.0.0.63", test_support::CmBehaviour::kClosed);
    ASSERT_TRUE(closed);
    for (const DirectoryReply& reply :
         DirectoryFetch().Run(AddressOf("http://" + closed->Endpoint()), kPaths)) {
        EXPECT_EQ(reply.fault, RefreshFault::kCannotConnect);
    }
}

TEST(DirectoryFetch, ADirectoryThatNeverAnswersTimesOutWithinTheLimit) {
    StandInDirectory directory("127.0.0.64", "slow");
    ASSERT_TRUE(directory.Listening());
    const auto started = std::chrono::steady_clock::now();
    std::vector<DirectoryReply> replies = DirectoryFetch().Run(AddressOf(directory.Url()), kPaths);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(replies.size(), kPaths.size());
    for (const DirectoryReply& reply : replies) {
        EXPECT_EQ(reply.fault, RefreshFault::kTimeout);
    }
    // The stand-in holds every connection for two minutes: the run must have ended on its
    // own limit, long before that (a wide margin over the limit for a loaded machine).
    EXPECT_LT(took, std::chrono::milliseconds(kRunLimitMs) + std::chrono::seconds(45));
    EXPECT_EQ(directory.Requests().size(), kPaths.size());
}

TEST(DirectoryFetch, AStoppedFetchAsksNothing) {
    StandInDirectory directory("127.0.0.65", "answers", kAnswers);
    DirectoryFetch fetch;
    fetch.Stop();
    for (const DirectoryReply& reply : fetch.Run(AddressOf(directory.Url()), kPaths)) {
        EXPECT_EQ(reply.fault, RefreshFault::kTimeout);
    }
    EXPECT_TRUE(directory.Requests().empty());
}

}  // namespace
}  // namespace zandrel::directory
