// The kit's barrier: an exception thrown by a click handler becomes the unexpected-failure box
// over its window, and the program ends with the unexpected-failure exit code once the box is
// closed.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "driver/driver.h"

namespace zandrel::e2e {
namespace {

TEST(FailureBarrier, ExceptionFromAHandlerGivesABoxAndAnEnd) {
    ScratchFolder folder;
    const std::wstring exe = folder.CopyIn(WindowsPath(ZANDREL_FAILURE_PROBE_EXE), L"probe.exe");
    ASSERT_FALSE(exe.empty());
    std::optional<RunningProgram> program = RunningProgram::Start(exe, folder.Path());
    ASSERT_TRUE(program.has_value());
    HWND window = WaitForTopLevelWindow(program->ProcessId(), L"failure probe");
    ASSERT_NE(window, nullptr);
    HWND button = FindChild(window, L"Button");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(BringToFront(window));
    Click(button, ClientCentre(button));

    HWND box = WaitForMessageBox(program->ProcessId());
    ASSERT_NE(box, nullptr) << "no box; exit code "
                            << program->WaitForExit(0).value_or(STILL_ACTIVE);
    const MessageBoxContents contents = ReadMessageBox(box);
    EXPECT_EQ(contents.title, L"意外错误");
    EXPECT_EQ(contents.text, L"程序遇到意外错误,即将退出.");
    EXPECT_TRUE(contents.hasIcon);
    EXPECT_EQ(::GetWindow(box, GW_OWNER), window);
    ASSERT_TRUE(BringToFront(box));
    PressKey(VK_RETURN);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(1));
}

}  // namespace
}  // namespace zandrel::e2e
