// A msimg32.dll planted beside the program (a Downloads folder) never runs. The test runs with
// WINEDLLOVERRIDES=msimg32=n,b (tests/e2e/CMakeLists.txt), which gives that name Windows' own
// search order under Wine: a native DLL first, looked for beside the program before the system
// folder. A program that imports msimg32.dll statically shows that the planted copy is then
// loaded; the real zandrel.exe shows that it is not.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "driver/driver.h"

namespace zandrel::e2e {
namespace {

constexpr wchar_t kMark[] = L"planted-dll-loaded.txt";

class PlantedDll : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder.CopyIn(WindowsPath(ZANDREL_PLANTED_DLL), L"msimg32.dll").empty());
    }

    // Runs `exe` copied into the folder as `name` until it ends; its exit code.
    std::optional<DWORD> RunToEnd(const char* exe, const wchar_t* name) {
        const std::wstring copy = folder.CopyIn(WindowsPath(exe), name);
        std::optional<RunningProgram> program = RunningProgram::Start(copy, folder.Path());
        if (!program) {
            return std::nullopt;
        }
        return program->WaitForExit();
    }

    [[nodiscard]] bool PlantedCopyRan() const { return folder.Exists(kMark); }

    ScratchFolder folder;
};

TEST_F(PlantedDll, RunsInAProgramThatImportsItStatically) {
    EXPECT_EQ(RunToEnd(ZANDREL_STATIC_IMPORT_PROBE_EXE, L"probe.exe"), std::optional<DWORD>(0));
    EXPECT_TRUE(PlantedCopyRan()) << "the search order of the test does not plant";
}

TEST_F(PlantedDll, NeverRunsInTheProgram) {
    const std::wstring exe = folder.CopyIn(WindowsPath(ZANDREL_EXE), L"zandrel.exe");
    ASSERT_FALSE(exe.empty());
    std::optional<RunningProgram> program = RunningProgram::Start(exe, folder.Path());
    ASSERT_TRUE(program.has_value());
    MainWindow main;
    ASSERT_TRUE(main.Find(program->ProcessId()));
    // The backdrop is painted with alpha blending once the window shows.
    ASSERT_TRUE(BringToFront(main.window));
    ::RedrawWindow(main.window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PressKey(VK_F4, {VK_MENU});
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
    EXPECT_FALSE(PlantedCopyRan());
}

TEST_F(PlantedDll, SystemLibraryLoadsTheSystemFoldersCopy) {
    // Exit code 0: loaded from the system folder, with its AlphaBlend found.
    EXPECT_EQ(RunToEnd(ZANDREL_SYSTEM_LIBRARY_PROBE_EXE, L"probe.exe"), std::optional<DWORD>(0));
    EXPECT_FALSE(PlantedCopyRan());
}

}  // namespace
}  // namespace zandrel::e2e
