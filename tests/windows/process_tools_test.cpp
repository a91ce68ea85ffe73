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
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
         more = ::Process32NextW(snapshot.Get(), &entry)) {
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
    const wchar_t* exeName;
    const wchar_t* wanted;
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
    ::testing::Values(NameCase{L"steam.exe", L"steam.exe", true},
                      NameCase{L"STEAM.EXE", L"steam.exe", true},
                      NameCase{L"Steam.exe", L"steam.exe", true},
                      NameCase{L"steam.exe", L"STEAM.exe", true},
                      NameCase{L"steam.exe.old", L"steam.exe", false},
                      NameCase{L"mysteam.exe", L"steam.exe", false},
                      NameCase{L"steam.exe", L"steam", false},
                      // full-width Ａ and ａ differ only as letters outside A to Z
                      NameCase{L"Ａ.exe", L"ａ.exe", false},
                      NameCase{L"Ａ.exe", L"Ａ.EXE", true},
                      // É and é: letters outside A to Z are not folded
                      NameCase{L"Caf\u00C9.exe", L"Caf\u00E9.exe", false},
                      // 丄 (81 41 in code page 936) and 乤 (81 61) differ in a second byte that
                      // looks like A / a
                      NameCase{L"丄.exe", L"乤.exe", false}));

TEST_F(ProcessTools, NoProcessGivesMinusOne) {
    EXPECT_EQ(FindProcessId(L"steam.exe"), kNoProcess);
    EXPECT_EQ(FindProcessId(L""), kNoProcess);
}

TEST_F(ProcessTools, TerminatesOnlyTheFirstOfTwo) {
    auto one = StandIn::Start(folder / L"steam.exe");
    auto two = StandIn::Start(folder / L"steam.exe");
    ASSERT_TRUE(one && two);
    const DWORD first = FirstInSnapshot(one->Id(), two->Id());
    const StandIn& firstProcess = first == one->Id() ? *one : *two;
    const StandIn& secondProcess = first == one->Id() ? *two : *one;

    EXPECT_EQ(FindProcessId(L"steam.exe"), static_cast<std::int32_t>(first));
    // The handle handed back tells the end of the process ended.
    const files::UniqueHandle ended = TerminateProcessByName(L"steam.exe");
    ASSERT_TRUE(ended);
    EXPECT_EQ(::WaitForSingleObject(ended.Get(), 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(firstProcess.WaitForEnd());
    EXPECT_EQ(firstProcess.ExitCode(), 0u);
    EXPECT_TRUE(secondProcess.Running());
    EXPECT_EQ(FindProcessId(L"steam.exe"), static_cast<std::int32_t>(secondProcess.Id()));

    EXPECT_TRUE(TerminateProcessByName(L"steam.exe"));
    EXPECT_TRUE(secondProcess.WaitForEnd());
    EXPECT_EQ(FindProcessId(L"steam.exe"), kNoProcess);
}

TEST_F(ProcessTools, TerminateWithoutMatchTouchesNothing) {
    auto other = StandIn::Start(folder / L"mysteam.exe");
    ASSERT_TRUE(other);
    EXPECT_FALSE(TerminateProcessByName(L"steam.exe"));
    EXPECT_TRUE(other->Running());
}

TEST_F(ProcessTools, ProcessThatCannotBeTerminatedCanStillBeWaitedFor) {
    // It ends by itself after two seconds: the handle handed back sees that end.
    auto unendable =
        StandIn::Start(folder / L"steam.exe", {.lifetimeSeconds = 2, .unendable = true});
    ASSERT_TRUE(unendable);
    const files::UniqueHandle asked = TerminateProcessByName(L"steam.exe");
    ASSERT_TRUE(asked);
    EXPECT_TRUE(unendable->Running());
    EXPECT_EQ(FindProcessId(L"steam.exe"), static_cast<std::int32_t>(unendable->Id()));
    EXPECT_EQ(::WaitForSingleObject(asked.Get(), 20000), WAIT_OBJECT_0);
    EXPECT_EQ(unendable->ExitCode(), 3u) << "ended by itself, not by the termination (0)";
    EXPECT_EQ(FindProcessId(L"steam.exe"), kNoProcess);
}

}  // namespace
}  // namespace zandrel::steam
