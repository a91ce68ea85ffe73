// One Zandrel at a time: a second start of the real zandrel.exe brings the first one's window
// to the front (restored, focused, its selection kept) and ends with exit code 0 without
// touching a file; a first one that does not answer within 2 seconds does not keep a second
// start from opening its own window. A first one whose launch runs does not take the second
// start's place: the second waits until the first has ended or stays. Another program's window
// of the kit's class is never asked.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "files/unique_handle.h"
#include "launch_sandbox.h"
#include "main_window_fixture.h"
#include "support/held_file.h"
#include "support/launch_record.h"
#include "support/steam_processes.h"

namespace zandrel::e2e {
namespace {

class SingleInstanceTest : public MainWindowFixture {};

// A window of the test's own that takes the foreground away from the program.
class Bystander {
  public:
    Bystander() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ZandrelBystander";
        ::RegisterClassW(&windowClass);
        window = ::CreateWindowExW(0, L"ZandrelBystander", L"bystander",
                                   WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
    }
    ~Bystander() { ::DestroyWindow(window); }
    Bystander(const Bystander&) = delete;
    Bystander& operator=(const Bystander&) = delete;
    HWND window = nullptr;
};

// Handles the test's own window messages for a moment, so that its window takes part.
void PumpOwnMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&message);
    }
}

// Clicks row `row` (from 1) of the region list `list`; true once it is the selected row.
bool SelectRow(HWND list, int row) {
    RemoteListView rows(list);
    const std::optional<POINT> centre = rows.RowCentre(row);
    if (!centre) {
        return false;
    }
    Click(list, *centre);
    return WaitUntil([&] { return rows.SelectedRow() == row; });
}

TEST_F(SingleInstanceTest, SecondStartBringsTheFirstWindowBackAndEndsWithZero) {
    Start();
    ASSERT_TRUE(SelectRow(list, 5));
    const std::vector<std::wstring> before = folder.Names();

    // The user moved on: another window has the foreground and the program is minimised.
    Bystander bystander;
    ASSERT_NE(bystander.window, nullptr);
    ASSERT_TRUE(BringToFront(bystander.window));
    ::ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([&] {
        PumpOwnMessages();
        return ::IsIconic(window) != FALSE;
    }));

    std::optional<RunningProgram> second = RunningProgram::Start(exe, folder.Path());
    ASSERT_TRUE(second.has_value());
    std::optional<DWORD> exitCode;
    ASSERT_TRUE(WaitUntil([&] {
        PumpOwnMessages();
        exitCode = second->WaitForExit(0);
        return exitCode.has_value();
    })) << "the second start did not end";
    EXPECT_EQ(*exitCode, 0u);

    EXPECT_TRUE(WaitUntil([&] {
        PumpOwnMessages();
        return !::IsIconic(window) && ::IsWindowVisible(window) &&
               ::GetForegroundWindow() == window;
    })) << "the first window did not come to the front restored";
    EXPECT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == list; }))
        << "the region list does not have the focus";
    EXPECT_EQ(RemoteListView(list).SelectedRow(), 5);
    EXPECT_TRUE(program->IsRunning());
    EXPECT_EQ(TopLevelWindows(second->ProcessId(), L"Ex_DirectUI").size(), 0u);
    // Neither start wrote a file beside the program.
    EXPECT_EQ(folder.Names(), before);
}

TEST_F(SingleInstanceTest, FirstThatDoesNotAnswerLetsTheSecondStart) {
    Start();
    DWORD threadId = ::GetWindowThreadProcessId(window, nullptr);
    const files::UniqueHandle thread(::OpenThread(THREAD_SUSPEND_RESUME, FALSE, threadId));
    ASSERT_NE(thread.Get(), nullptr);
    ASSERT_NE(::SuspendThread(thread.Get()), static_cast<DWORD>(-1));

    std::optional<RunningProgram> second = RunningProgram::Start(exe, folder.Path());
    ASSERT_TRUE(second.has_value());
    MainWindow secondWindow;
    const bool found = secondWindow.Find(second->ProcessId());
    ::ResumeThread(thread.Get());
    ASSERT_TRUE(found) << "the second start opened no window of its own";
    EXPECT_NE(secondWindow.window, window);
    EXPECT_TRUE(program->IsRunning());
}

TEST_F(SingleInstanceTest, StartAfterTheFirstClosedOpensItsOwnWindow) {
    Start();
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    const std::optional<DWORD> firstExit = program->WaitForExit();
    ASSERT_TRUE(firstExit.has_value());
    EXPECT_EQ(*firstExit, 0u);

    std::optional<RunningProgram> second = RunningProgram::Start(exe, folder.Path());
    ASSERT_TRUE(second.has_value());
    MainWindow secondWindow;
    EXPECT_TRUE(secondWindow.Find(second->ProcessId()));
}

// --- Another program's window of the kit's class.

// The window of foreign_window_probe, above every other window: it handles its messages or
// none at all (hung) until it is let go, and counts those that other programs sent it.
class ForeignKitWindow {
  public:
    ForeignKitWindow(const ScratchFolder& folder, bool hung) {
        static std::atomic<unsigned> counter{0};
        const std::wstring releaseName = L"zandrel-foreign-release-" +
                                         std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                         std::to_wstring(++counter);
        release.Reset(::CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str()));
        program =
            RunningProgram::Start(WindowsPath(ZANDREL_FOREIGN_WINDOW_PROBE_EXE), folder.Path(),
                                  std::wstring(hung ? L"hung " : L"answering ") + releaseName);
        // Found by its class, which asks the window nothing (a hung one would not answer).
        WaitUntil([&] {
            const std::vector<HWND> windows =
                release && program ? TopLevelWindows(program->ProcessId(), L"Ex_DirectUI")
                                   : std::vector<HWND>{};
            window = windows.empty() ? nullptr : windows.front();
            return window != nullptr || !release || !program;
        });
    }

    // Lets the probe handle what waits for it and end: the number of messages other programs
    // sent it, nullopt when it did not end.
    std::optional<DWORD> SentMessages() {
        ::SetEvent(release.Get());
        return program->WaitForExit();
    }

    files::UniqueHandle release;
    std::optional<RunningProgram> program;
    HWND window = nullptr;  // not owned
};

struct ForeignCase {
    const char* name;
    bool hung;
};

void PrintTo(const ForeignCase& c, std::ostream* out) {
    *out << c.name;
}

class ForeignWindowOfTheKitsClass : public SingleInstanceTest,
                                    public testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignWindowOfTheKitsClass, IsNotAskedAndTheSecondStartHandsOver) {
    Start();
    ForeignKitWindow foreign(folder, GetParam().hung);
    ASSERT_NE(foreign.window, nullptr) << "the foreign window did not show";

    std::optional<RunningProgram> second = RunningProgram::Start(exe, folder.Path());
    ASSERT_TRUE(second.has_value());
    // Handed over to the first: a second start that opened a window of its own would not end.
    EXPECT_EQ(second->WaitForExit(), std::optional<DWORD>(0));
    EXPECT_TRUE(program->IsRunning());
    EXPECT_EQ(foreign.SentMessages(), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(Windows,
                         ForeignWindowOfTheKitsClass,
                         testing::Values(ForeignCase{"Answering", false},
                                         ForeignCase{"Hung", true}),
                         [](const testing::TestParamInfo<ForeignCase>& testInfo) {
                             return testInfo.param.name;
                         });

// --- A second start while the first one's launch waits at a message box.

struct BusyCase {
    const char* name;
    // With a region: config.vdf, held open by another process, gives the write-failure box, and
    // after it Steam starts and the first ends. Without: the box that asks for a region, after
    // which the launch stops and the window stays.
    bool regionSelected;
    // A close request comes while the box is open: it waits for the launch's end.
    bool closeHeld;
    // While the box is open the first's thread takes no message for a moment, longer than a
    // later start waits for one answer (as when a file is slow to write).
    bool threadHeld = false;
};

void PrintTo(const BusyCase& c, std::ostream* out) {
    *out << c.name;
}

class SecondStartDuringALaunch : public testing::TestWithParam<BusyCase>,
                                 protected MainWindow,
                                 protected LaunchSandbox {
  protected:
    void SetUp() override {
        test_support::EndAllSteamProcesses();
        ASSERT_TRUE(Prepare());
        ASSERT_TRUE(steam.WriteFile(L"config\\config.vdf", "\"InstallConfigStore\"\n{\n}\n"));
    }

    void TearDown() override {
        second.reset();
        first.reset();
        test_support::EndAllSteamProcesses();
    }

    std::optional<RunningProgram> first;
    std::optional<RunningProgram> second;
};

TEST_P(SecondStartDuringALaunch, WaitsUntilTheFirstHasEndedOrStays) {
    const BusyCase& c = GetParam();
    test_support::HeldByAnotherProcess holder(steam.File(L"config\\config.vdf"), false);
    ASSERT_TRUE(holder.Holding());
    first = RunningProgram::Start(exe, app.Path());
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(Find(first->ProcessId()));
    ASSERT_TRUE(BringToFront(window));
    if (c.regionSelected) {
        ASSERT_TRUE(SelectRow(list, 3));
    }
    Click(button, ClientCentre(button));
    HWND box = WaitForMessageBox(first->ProcessId());
    ASSERT_NE(box, nullptr) << "no box";
    EXPECT_EQ(ReadMessageBox(box).text,
              c.regionSelected ? L"写出配置文件失败,请重试." : L"请选择一个服务器");
    if (c.closeHeld) {
        // From outside, as the window under its box takes no input; the window has taken the
        // request once the call returns.
        DWORD_PTR result = 0;
        ASSERT_NE(
            ::SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_NORMAL, kDefaultTimeoutMs, &result),
            0);
        ASSERT_TRUE(::IsWindow(window));
    }

    {
        Bystander bystander;
        ASSERT_NE(bystander.window, nullptr);
        ASSERT_TRUE(BringToFront(bystander.window));
        second = RunningProgram::Start(exe, app.Path());
        ASSERT_TRUE(second.has_value());
        // The first shows the second start its box, and the second waits without a window.
        EXPECT_TRUE(WaitUntil([&] {
            PumpOwnMessages();
            return ::GetForegroundWindow() == box;
        })) << "the box did not come to the front";
    }
    EXPECT_TRUE(second->IsRunning()) << "the second start ended while the launch ran";
    EXPECT_EQ(TopLevelWindows(second->ProcessId(), L"Ex_DirectUI").size(), 0u);
    if (c.threadHeld) {
        // Everything the second start sent before is answered: it has heard that the first is
        // busy. Then the hold: past the 2 s a start waits for one answer, short of the 5 s after
        // which Windows calls a window not responding.
        constexpr DWORD kHoldMs = 3500;
        ASSERT_TRUE(HasAnswered(window));
        const files::UniqueHandle thread(::OpenThread(THREAD_SUSPEND_RESUME, FALSE,
                                                      ::GetWindowThreadProcessId(window, nullptr)));
        ASSERT_NE(thread.Get(), nullptr);
        ASSERT_NE(::SuspendThread(thread.Get()), static_cast<DWORD>(-1));
        const bool secondOpenedAWindow = WaitUntil(
            [&] { return !TopLevelWindows(second->ProcessId(), L"Ex_DirectUI").empty(); }, kHoldMs);
        ::ResumeThread(thread.Get());
        EXPECT_FALSE(secondOpenedAWindow) << "the second start opened a window during the hold";
        ASSERT_TRUE(HasAnswered(window));
    }

    ASSERT_TRUE(BringToFront(box));
    PressKey(VK_RETURN);
    if (c.regionSelected || c.closeHeld) {
        EXPECT_EQ(first->WaitForExit(), std::optional<DWORD>(0));
        MainWindow secondWindow;
        EXPECT_TRUE(secondWindow.Find(second->ProcessId()))
            << "the second start opened no window once the first had ended";
    } else {
        EXPECT_EQ(second->WaitForExit(), std::optional<DWORD>(0));
        EXPECT_TRUE(first->IsRunning());
        EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == window; }))
            << "the first window is not at the front";
    }
    if (c.regionSelected) {
        EXPECT_EQ(
            test_support::WaitForLaunchRecords(steam.File(test_support::kLaunchRecordFile)).size(),
            1u);
    } else {
        EXPECT_FALSE(steam.Exists(test_support::kLaunchRecordFile)) << "a client was started";
    }
}

INSTANTIATE_TEST_SUITE_P(Launches,
                         SecondStartDuringALaunch,
                         testing::Values(BusyCase{"ThatStartsSteam", true, false},
                                         BusyCase{"ThatStartsSteamWithTheCloseHeld", true, true},
                                         BusyCase{"ThatStops", false, false},
                                         BusyCase{"ThatStopsWithTheCloseHeld", false, true},
                                         BusyCase{"ThatHoldsItsThread", false, false, true}),
                         [](const testing::TestParamInfo<BusyCase>& testInfo) {
                             return testInfo.param.name;
                         });

}  // namespace
}  // namespace zandrel::e2e
