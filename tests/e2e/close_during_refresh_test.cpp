// The main window of the real zandrel.exe closed while the end of a refresh waits: the
// directory's answers are in, but the region list's menu, opened again and held open, runs a
// loop of its own, so the end waits for that loop to return. A close then destroys the window
// inside the menu's loop. The end dies with the window: Steam_servers.ini stays byte for byte,
// no box opens, and the program ends with exit code 0, as after any close.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "refresh_fixture.h"
#include "server_list_file.h"
#include "support/stand_in_directory.h"

namespace zandrel::e2e {
namespace {

using test_support::StandInDirectory;

// What the program still shows: the texts of its boxes, for the failure message.
std::string BoxesShown(DWORD processId) {
    std::string shown;
    for (HWND box : TopLevelWindows(processId, L"#32770")) {
        shown += " [" + Narrow(ReadMessageBox(box).text) + "]";
    }
    return shown.empty() ? " none" : shown;
}

class CloseDuringRefreshTest : public RefreshFixture {
  protected:
    // Starts the stand-in directory in `mode`, its answers naming `newServers` for the four
    // regions, and the program with a file that names it and four servers where nothing
    // answers.
    void StartWithDirectory(const std::string& mode, const std::vector<std::string>& newServers) {
        for (size_t i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i + 1);
            replacements.push_back({"@OLD" + n + "@", "127.0.0.8" + n + ":27017"});
            replacements.push_back({"@CM" + n + "@", newServers[i]});
        }
        directory =
            std::make_unique<StandInDirectory>("127.0.0.80", mode, RefreshData(), replacements);
        ASSERT_TRUE(directory->Listening());
        StartWithAddress(directory->Url());
    }

    void ExpectEndedAsAfterAnyClose() const {
        const std::optional<DWORD> exitCode = program->WaitForExit();
        EXPECT_EQ(exitCode, std::optional<DWORD>(0))
            << "the program still runs; boxes:" << BoxesShown(program->ProcessId());
    }
};

TEST_F(CloseDuringRefreshTest, AnEndThatWaitsForTheMenuDiesWithTheWindow) {
    // The new servers: nothing answers there, and none needs to. The directory's answers wait
    // until the test lets them go.
    ASSERT_NO_FATAL_FAILURE(StartWithDirectory(
        "held", {"127.0.0.85:27017", "127.0.0.86:27017", "127.0.0.87:27017", "127.0.0.88:27017"}));
    const DWORD processId = program->ProcessId();

    // The refresh; the directory holds its four requests. (The refresh starts once whatever
    // walk the menu was opened from is over.)
    ASSERT_NO_FATAL_FAILURE(ChooseRefresh());
    ASSERT_TRUE(WaitUntil([&] { return directory->Requests().size() == 4; }))
        << directory->Requests().size() << " requests";
    EXPECT_EQ(WindowText(status), kRefreshing) << Narrow(WindowText(status));

    // The menu again, held open while the answers come in: the end of the refresh is posted
    // and taken inside the menu's loop, where it has to wait. The menu opens well within the
    // directory's limit of 10 seconds. (On another row: a second right-click on the same spot
    // soon after the first would be a double click.)
    ASSERT_NE(OpenMenuOnRow(processId, list, 2), nullptr);
    directory->Release();
    ASSERT_TRUE(WaitUntil([&] { return directory->AnsweredCount() == 4; }))
        << directory->AnsweredCount() << " answered";
    ASSERT_EQ(PopupMenus(processId).size(), 1u) << "the menu closed before the close";

    ASSERT_NE(::PostMessageW(window, WM_CLOSE, 0, 0), 0);
    ExpectEndedAsAfterAnyClose();
    EXPECT_EQ(folder.ReadFile(kServerFile), before) << "the file changed after the close";
}

}  // namespace
}  // namespace zandrel::e2e
