#include "steam/process_start.h"

#include <gtest/gtest.h>

#include "steam_test_support.h"

namespace zandrel::steam {
namespace {

using testing::CopyStandIn;
using testing::LaunchRecord;
using testing::LaunchRecordBeside;
using testing::TempFolder;
using testing::WaitForLaunchRecords;

// Ends the process with this id and waits for it.
void EndProcess(std::uint32_t id) {
    files::UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
    if (process) {
        ::TerminateProcess(process.Get(), 1);
        ::WaitForSingleObject(process.Get(), 10000);
    }
}

class ProcessStart : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(::CreateDirectoryW((folder / L"work dir").c_str(), nullptr));
        ASSERT_TRUE(CopyStandIn(exe));
    }
    TempFolder folder;
    const std::wstring exe = folder / L"client.exe";
    const std::wstring record = LaunchRecordBeside(exe);
};

TEST_F(ProcessStart, PassesCommandLineAndWorkingFolder) {
    // Neither quoted nor escaped by the routine: the new process sees exactly this.
    const std::wstring commandLine = L"\"" + exe + L"\" -udp  -x \"quoted arg\" 中文 Café ゲーム ";
    const std::uint32_t id = StartProcess(exe, folder / L"work dir", false, commandLine);
    ASSERT_NE(id, 0u);
    const std::vector<LaunchRecord> recorded = WaitForLaunchRecords(record);
    EndProcess(id);
    const std::vector<LaunchRecord> expected{{commandLine, folder / L"work dir"}};
    EXPECT_EQ(recorded, expected);
}

// What the window probe (helpers/window_probe.cpp) recorded once started by StartProcess with
// `hidden` and `arguments` after its quoted path.
std::optional<std::string> ProbeRecordOfStart(const TempFolder& folder,
                                              bool hidden,
                                              std::wstring_view arguments) {
    const std::wstring probe = folder / L"probe.exe";
    if (!::CopyFileW(L"" ZANDREL_WINDOW_PROBE, probe.c_str(), FALSE)) {
        return std::nullopt;
    }
    const std::uint32_t id = StartProcess(probe, folder.Path(), hidden,
                                          L"\"" + probe + L"\" " + std::wstring(arguments));
    if (id == 0) {
        return std::nullopt;
    }
    // The probe writes its record and ends; a probe gone already has written it.
    const files::UniqueHandle process(::OpenProcess(SYNCHRONIZE, FALSE, id));
    if (process) {
        ::WaitForSingleObject(process.Get(), 20000);
    }
    return testing::ReadBytes(folder / L"window-record.txt");
}

TEST_F(ProcessStart, HiddenStartHidesTheFirstWindow) {
    // Its window, shown with the show command Windows takes from the start, stays hidden.
    EXPECT_EQ(ProbeRecordOfStart(folder, true, L""),
              "uses show window: 1\r\nshow window: 0\r\nvisible: 0\r\n");
}

TEST_F(ProcessStart, NormalStartLeavesTheShowCommandToTheProgram) {
    // No window is made here, so none appears on the tests' display.
    EXPECT_EQ(ProbeRecordOfStart(folder, false, L"--no-window"),
              "uses show window: 0\r\nshow window: 0\r\nvisible: -\r\n");
}

TEST_F(ProcessStart, NothingStartedGivesZero) {
    struct Case {
        std::wstring application;
        std::wstring folder;
    };
    const Case cases[] = {
        {folder / L"missing.exe", folder.Path()},
        {exe, folder / L"missing folder"},
        {L"", folder.Path()},
    };
    for (const Case& c : cases) {
        const std::uint32_t id =
            StartProcess(c.application, c.folder, false, L"\"" + c.application + L"\" -x");
        EXPECT_EQ(id, 0u) << c.application << " in " << c.folder;
        if (id != 0) {
            EndProcess(id);
        }
    }
}

}  // namespace
}  // namespace zandrel::steam
