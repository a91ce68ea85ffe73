// The time of one refresh of the built-in catalogue against the stand-in directory on
// loopback: every region's request at once, the answers read and merged. Prints the median,
// the fastest and the slowest of the runs; a figure, not a test.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "data/server_list_file.h"
#include "directory/catalogue_refresh.h"
#include "directory/directory_address.h"
#include "directory/directory_fetch.h"
#include "directory/refresh_outcome.h"
#include "support/stand_in_directory.h"

int wmain() {
    using namespace zandrel;
    constexpr int kRuns = 21;
    test_support::StandInDirectory standIn("127.0.0.81", "answers", L"" ZANDREL_DIRECTORY_ANSWERS,
                                           {{"@CM1@", "127.0.0.82:27017"},
                                            {"@CM2@", "127.0.0.83:27017"},
                                            {"@CM3@", "127.0.0.84:27017"},
                                            {"@CM4@", "127.0.0.85:27017"}});
    if (!standIn.Listening()) {
        std::puts("no stand-in directory");
        return 1;
    }
    const data::Catalogue catalogue = data::BuiltInCatalogue();
    const std::vector<std::string> queries = directory::PlanQueries(catalogue);
    const directory::DirectoryAddress address = *directory::ParseDirectoryAddress(standIn.Url());
    std::vector<std::string> paths;
    for (const std::string& query : queries) {
        paths.push_back(directory::RequestPath(address, query));
    }
    std::vector<double> milliseconds;
    size_t refreshed = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto started = std::chrono::steady_clock::now();
        const directory::RefreshOutcome outcome = directory::FoldReplies(
            catalogue, queries, directory::DirectoryFetch().Run(address, paths));
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count());
        refreshed = outcome.result.refreshed.size();
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf(
        "refresh of %zu regions (%zu requests, %zu refreshed): median %.1f ms, "
        "min %.1f ms, max %.1f ms over %d runs\n",
        catalogue.size(), paths.size(), refreshed, milliseconds[kRuns / 2], milliseconds.front(),
        milliseconds.back(), kRuns);
    return 0;
}
