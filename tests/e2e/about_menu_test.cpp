// The About item of the real zandrel.exe: a right-click on the region list opens the menu,
// choosing its item 关于 runs Windows Explorer from the Windows folder with the home-page
// address, and the program goes on as it was. A file named explorer.exe beside the program
// must never be the one that runs.
//
// How the run is watched: zandrel.exe is put in a job object, so every process it starts, and
// every process those start, can be listed by the test and is ended with the job. Explorer
// hands the address to the handler of https addresses, which for the test is a recording
// stand-in in a folder of its own (in place of Wine's winebrowser, which would look for a
// browser on the host): so no browser opens, and what the handler was given is read from its
// record.
#include <windows.h>

#include <commctrl.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/https_handler.h"
#include "driver/process_job.h"
#include "files/unique_handle.h"
#include "main_window_fixture.h"

namespace zandrel::e2e {
namespace {

constexpr wchar_t kRecordFile[] = L"launch-record.txt";
constexpr char kHomePage[] = ZANDREL_HOME_PAGE;

// The address is ASCII.
std::wstring Widen(std::string_view ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

class AboutMenuTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(job.Ready()) << "no job object that ends its processes";
        handler =
            InstallRecordingHandler(folder, WindowsPath(ZANDREL_STAND_IN_STEAM_EXE), handlerGuard);
        ASSERT_FALSE(handler.empty()) << "the https handler could not be replaced";
        // The file that must never run: a recorder named explorer.exe beside the program.
        ASSERT_FALSE(
            folder.CopyIn(WindowsPath(ZANDREL_STAND_IN_STEAM_EXE), L"explorer.exe").empty());
        exe = folder.CopyIn(WindowsPath(ZANDREL_EXE), L"zandrel.exe");
        ASSERT_FALSE(exe.empty());
        program = RunningProgram::Start(exe, folder.Path());
        ASSERT_TRUE(program.has_value());
        ASSERT_TRUE(job.Add(program->ProcessId()));
        window = WaitForTopLevelWindow(program->ProcessId(), kMainWindowCaption);
        ASSERT_NE(window, nullptr) << "no window captioned ZandrelV1.1";
        list = FindChild(window, WC_LISTVIEWW);
        edit = FindChild(window, L"Edit");
        ASSERT_NE(list, nullptr);
        ASSERT_NE(edit, nullptr);
    }

    // Selects row `row` and types " -extra" at the end of the parameters box: state that
    // choosing the item must leave as it is.
    void MakeState(int row) {
        ASSERT_TRUE(BringToFront(window));
        const std::optional<POINT> centre = RemoteListView(list).RowCentre(row);
        ASSERT_TRUE(centre.has_value());
        Click(list, *centre);
        ASSERT_TRUE(WaitUntil([&] { return RemoteListView(list).SelectedRow() == row; }));
        TypeExtraParameter(window, edit);
    }

    ScratchFolder folder;
    // After the folder, so that the processes it ends are gone before the folder is removed.
    ProcessJob job;
    std::wstring handler;
    std::optional<HttpsHandlerGuard> handlerGuard;
    std::wstring exe;
    std::optional<RunningProgram> program;
    HWND window = nullptr;
    HWND list = nullptr;
    HWND edit = nullptr;
};

TEST_F(AboutMenuTest, ChoosingAboutRunsTheWindowsExplorerWithTheHomePageAndKeepsTheState) {
    constexpr int kRow = 5;
    MakeState(kRow);
    // A right-click on the selected row leaves the selection where it is.
    HWND menu = OpenMenuOnRow(program->ProcessId(), list, kRow);
    ASSERT_NE(menu, nullptr) << "no single popup menu after the right-click";
    // "关于" is the last of the four items.
    ASSERT_TRUE(
        ChooseMenuItem(program->ProcessId(), menu, 3, kAboutMenuItems, kAboutMenuSeparatorAbove))
        << "the menu stayed open";

    // The program starts Explorer from the Windows folder, given the address; Explorer then
    // starts the https handler with it, and waits for the handler (see HttpsHandlerGuard).
    std::optional<std::string> record;
    ASSERT_TRUE(WaitUntil([&] {
        return (record =
                    folder.ReadFile(std::wstring(kRecordingHandlerFolder) + L"\\" + kRecordFile))
                   .has_value() &&
               record->find("\r\nworking folder:") != std::string::npos;
    })) << "the https handler recorded nothing";
    EXPECT_NE(record->find(std::string("\"") + kHomePage + "\""), std::string::npos) << *record;

    const std::vector<SeenProcess> started = job.Processes(program->ProcessId());
    std::string seen;
    for (const SeenProcess& process : started) {
        seen += testing::PrintToString(process.commandLine) + " from " +
                std::to_string(process.parentId) + "\n";
    }
    const std::optional<SeenProcess> explorer = ChildOf(started, program->ProcessId());
    ASSERT_TRUE(explorer.has_value()) << "no process of the program's among:\n" << seen;
    // Wine runs C:\\windows\\explorer.exe from the image in system32; Windows from the
    // Windows folder itself. The command line names the program as it was asked for.
    const std::wstring windowsFolder = Lower(WindowsFolderFile(L""));
    EXPECT_EQ(Lower(explorer->image).rfind(windowsFolder, 0), 0u)
        << testing::PrintToString(explorer->image);
    EXPECT_TRUE(Lower(explorer->image).ends_with(L"\\explorer.exe"))
        << testing::PrintToString(explorer->image);
    const std::wstring asked = L"\"" + WindowsFolderFile(L"explorer.exe") + L"\"";
    EXPECT_EQ(Lower(explorer->commandLine).rfind(Lower(asked), 0), 0u)
        << testing::PrintToString(explorer->commandLine);
    EXPECT_TRUE(explorer->commandLine.ends_with(L" " + Widen(kHomePage)))
        << testing::PrintToString(explorer->commandLine);
    const std::optional<SeenProcess> opened = ChildOf(started, explorer->id);
    ASSERT_TRUE(opened.has_value()) << "Explorer started no process; seen:\n" << seen;
    EXPECT_EQ(Lower(opened->image), Lower(handler));

    // The explorer.exe beside the program never ran.
    EXPECT_FALSE(folder.Exists(kRecordFile)) << *folder.ReadFile(kRecordFile);

    // The program goes on with the same selection and parameters, and shows nothing new.
    EXPECT_TRUE(program->IsRunning());
    EXPECT_EQ(RemoteListView(list).SelectedRow(), kRow);
    EXPECT_EQ(WindowText(edit), L"-udp -nofriendsui -extra");
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_EQ(WaitForMessageBox(program->ProcessId(), 0), nullptr);
    // Still answering input: the menu opens again.
    EXPECT_NE(OpenMenuOnRow(program->ProcessId(), list, kRow), nullptr);
    PressKey(VK_ESCAPE);
}

}  // namespace
}  // namespace zandrel::e2e
