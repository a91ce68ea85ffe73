#include "ui/message_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/event_pump.h"
#include "ui/message_box.h"
#include "ui/module.h"
#include "ui/window.h"

namespace zandrel::ui {
namespace {

// Posted to the window under test, each handled as the program's own messages are:
constexpr UINT kPumpMessage = WM_APP + 1;     // a walk that pumps: the messages behind it are
                                              // dispatched inside it
constexpr UINT kAskWorkMessage = WM_APP + 2;  // asks for Work outside the walks
constexpr UINT kAskClosingWorkMessage = WM_APP + 3;  // asks for ClosingWork outside the walks
constexpr UINT kBoxMessage = WM_APP + 4;  // a box owned by the window: its loop dispatches the
                                          // messages behind it

HWND windowUnderTest = nullptr;
std::vector<std::string> ran;  // the work that ran, in order

void Work() {
    ran.emplace_back("work");
}

// Work that ends the window, as work whose box meets a close does.
void ClosingWork() {
    ran.emplace_back("closing work");
    ::DestroyWindow(windowUnderTest);
}

// What the window does with the messages above; false for any other message.
bool Handle(HWND window, UINT message) {
    switch (message) {
        case kPumpMessage:
            PumpPendingEvents();
            return true;
        case kAskWorkMessage:
            RunOutsideWalks(window, Work);
            return true;
        case kAskClosingWorkMessage:
            RunOutsideWalks(window, ClosingWork);
            return true;
        case kBoxMessage:
            ShowMessageBox(window, "loop", "box", kInformationIcon);
            return true;
        default:
            return false;
    }
}

LRESULT CALLBACK PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Handle(window, message)) {
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// A window of a class of its own, outside the kit.
HWND MakePlainWindow() {
    static const ATOM windowClass = [] {
        WNDCLASSW plain{};
        plain.lpfnWndProc = PlainProcedure;
        plain.hInstance = ::GetModuleHandleW(nullptr);
        plain.lpszClassName = L"ZandrelMessageLoopTest";
        return ::RegisterClassW(&plain);
    }();
    if (windowClass == 0) {
        return nullptr;
    }
    return ::CreateWindowExW(0, L"ZandrelMessageLoopTest", L"loop", WS_POPUP, 0, 0, 50, 50, nullptr,
                             nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

// Leaves nothing of an earlier test in the queue.
void DrainQueue() {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&message);
    }
}

// The messages are posted to a window, then the message loop runs over that window until it
// is gone. Every sequence ends the window (WM_CLOSE or ClosingWork), so the loop ends.
struct Case {
    const char* what;
    std::vector<UINT> posted;
    std::vector<std::string> ran;
};

const Case kCases[] = {
    {"work put off in a pump runs once the pump has returned",
     {kPumpMessage, kAskWorkMessage, kAskClosingWorkMessage},
     {"work", "closing work"}},
    {"the window closed in the pump that put work off: the work never runs",
     {kPumpMessage, kAskWorkMessage, WM_CLOSE},
     {}},
    {"work put off twice before it ran, then the window closed: it never runs",
     {kPumpMessage, kAskWorkMessage, kAskWorkMessage, WM_CLOSE},
     {}},
    {"the window closed while its box is open, after the box put work off: it never runs",
     {kBoxMessage, kAskWorkMessage, WM_CLOSE},
     {}},
    {"put-off work that ends the window drops the work behind it",
     {kPumpMessage, kAskClosingWorkMessage, kAskWorkMessage},
     {"closing work"}},
};

void RunCases(HWND (*makeWindow)(), const char* kind) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(kind) + ": " + c.what);
        DrainQueue();
        ran.clear();
        windowUnderTest = makeWindow();
        ASSERT_NE(windowUnderTest, nullptr);
        for (UINT message : c.posted) {
            ASSERT_NE(::PostMessageW(windowUnderTest, message, 0, 0), 0);
        }
        EXPECT_EQ(RunMessageLoop(windowUnderTest), 0);
        EXPECT_FALSE(::IsWindow(windowUnderTest));
        EXPECT_EQ(ran, c.ran);
        // Nothing is left over for a later turn of a loop either.
        RunPutOffWork();
        EXPECT_EQ(ran, c.ran);
    }
}

TEST(RunOutsideWalks, PutOffWorkDiesWithAWindowOfItsOwnClass) {
    RunCases(MakePlainWindow, "a plain window");
}

// The kit's windows, owned here; each is destroyed by the case that made it.
std::vector<std::unique_ptr<Window>> kitWindows;

HWND MakeKitWindow() {
    auto window = std::make_unique<Window>();
    if (!window->Create({.owner = nullptr, .caption = "loop", .width = 50, .height = 50})) {
        return nullptr;
    }
    for (UINT message : {kPumpMessage, kAskWorkMessage, kAskClosingWorkMessage, kBoxMessage}) {
        Window* self = window.get();
        window->Observe(message,
                        [self, message](WPARAM, LPARAM) { Handle(self->Handle(), message); });
    }
    HWND handle = window->Handle();
    kitWindows.push_back(std::move(window));
    return handle;
}

TEST(RunOutsideWalks, PutOffWorkDiesWithAKitWindow) {
    ASSERT_TRUE(StartModule());
    RunCases(MakeKitWindow, "a kit window");
    kitWindows.clear();
}

TEST(RunOutsideWalks, NothingRunsForAWindowThatIsGoneOrGoing) {
    ASSERT_TRUE(StartModule());
    DrainQueue();
    ran.clear();
    // Asked while the kit's window is being destroyed, outside every walk.
    Window window;
    ASSERT_TRUE(window.Create({.owner = nullptr, .caption = "going", .width = 50, .height = 50}));
    HWND handle = window.Handle();
    window.Observe(WM_DESTROY, [handle](WPARAM, LPARAM) { RunOutsideWalks(handle, Work); });
    window.Observe(WM_NCDESTROY, [handle](WPARAM, LPARAM) { RunOutsideWalks(handle, Work); });
    window.Destroy();
    ASSERT_FALSE(::IsWindow(handle));
    EXPECT_TRUE(ran.empty()) << "work ran while its window was being destroyed";

    // Asked once the window is gone, outside every walk and inside one.
    RunOutsideWalks(handle, Work);
    {
        const NestedDispatch nested;
        RunOutsideWalks(handle, Work);
    }
    RunPutOffWork();
    EXPECT_TRUE(ran.empty()) << "work ran for a window that is gone";

    // A window that exists is served at once outside the walks.
    HWND plain = MakePlainWindow();
    ASSERT_NE(plain, nullptr);
    RunOutsideWalks(plain, Work);
    EXPECT_EQ(ran, std::vector<std::string>{"work"});
    ::DestroyWindow(plain);
}

}  // namespace
}  // namespace zandrel::ui
