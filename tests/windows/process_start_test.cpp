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

TEST_F(ProcessStart, HiddenStartsAsWell) {
    const std::uint32_t id = StartProcess(exe, folder.Path(), true, L"\"" + exe + L"\"");
    EXPECT_NE(id, 0u);
    EndProcess(id);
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
