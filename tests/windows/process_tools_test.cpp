#include "steam/process_tools.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include "steam_test_support.h"

namespace zandrel::steam {
namespace {

using testing::EndAllSteamProcesses;
using testing::StandIn;
using testing::TempFolder;

// The id of the first process of a fresh snapshot that is one of `a` or `b`.
DWORD FirstInSnapshot(DWORD a, DWORD b) {
    files::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32First(snapshot.Get(), &entry); more;
         more = ::Process32Next(snapshot.Get(), &entry)) {
        if (entry.th32ProcessID == a || entry.th32ProcessID == b) {
            return entry.th32ProcessID;
        }
    }
    return 0;
}

class ProcessTools : public ::testing::Test {
  protected:
    void SetUp() override { EndAllSteamProcesses(); }
    void TearDown() override { EndAllSteamProcesses(); }
    TempFolder folder;
};

struct NameCase {
    const char* exeName;
    const char* wanted;
    bool found;
};

class ProcessNames : public ProcessTools, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ProcessNames, WholeNameWithAsciiLettersFolded) {
    const NameCase& c = GetParam();
    auto process = StandIn::Start(folder / c.exeName);
    ASSERT_TRUE(process);
    const std::int32_t expected = c.found ? static_cast<std::int32_t>(process->Id()) : kNoProcess;
    EXPECT_EQ(FindProcessId(c.wanted), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ProcessNames,
    ::testing::Values(NameCase{"steam.exe", "steam.exe", true},
                      NameCase{"STEAM.EXE", "steam.exe", true},
                      NameCase{"Steam.exe", "steam.exe", true},
                      NameCase{"steam.exe", "STEAM.exe", true},
                      NameCase{"steam.exe.old", "steam.exe", false},
                      NameCase{"mysteam.exe", "steam.exe", false},
                      NameCase{"steam.exe", "steam", false},
                      // full-width A3 C1 and A3 E1 differ only as letters outside A to Z
                      NameCase{"\xA3\xC1.exe", "\xA3\xE1.exe", false},
                      NameCase{"\xA3\xC1.exe", "\xA3\xC1.EXE", true},
                      // 81 41 and 81 61 differ only in a second byte that looks like A / a
                      NameCase{"\x81\x41.exe", "\x81\x61.exe", false}));

TEST_F(ProcessTools, NoProcessGivesMinusOne) {
    EXPECT_EQ(FindProcessId("steam.exe"), kNoProcess);
    EXPECT_EQ(FindProcessId(""), kNoProcess);
}

TEST_F(ProcessTools, TerminatesOnlyTheFirstOfTwo) {
    auto one = StandIn::Start(folder / "steam.exe");
    auto two = StandIn::Start(folder / "steam.exe");
    ASSERT_TRUE(one && two);
    const DWORD first = FirstInSnapshot(one->Id(), two->Id());
    const StandIn& firstProcess = first == one->Id() ? *one : *two;
    const StandIn& secondProcess = first == one->Id() ? *two : *one;

    EXPECT_EQ(FindProcessId("steam.exe"), static_cast<std::int32_t>(first));
    TerminateProcessByName("steam.exe");
    EXPECT_TRUE(firstProcess.WaitForEnd());
    EXPECT_TRUE(secondProcess.Running());
    EXPECT_EQ(FindProcessId("steam.exe"), static_cast<std::int32_t>(secondProcess.Id()));

    TerminateProcessByName("steam.exe");
    EXPECT_TRUE(secondProcess.WaitForEnd());
    EXPECT_EQ(FindProcessId("steam.exe"), kNoProcess);
}

TEST_F(ProcessTools, TerminateWithoutMatchLeavesOthersRunning) {
    auto other = StandIn::Start(folder / "mysteam.exe");
    ASSERT_TRUE(other);
    TerminateProcessByName("steam.exe");
    // Terminating is immediate when it happens; give it the launch's half second anyway.
    ::Sleep(500);
    EXPECT_TRUE(other->Running());
}

}  // namespace
}  // namespace zandrel::steam
