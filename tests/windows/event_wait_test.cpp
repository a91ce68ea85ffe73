#include "steam/event_wait.h"

#include <gtest/gtest.h>

#include "steam_test_support.h"

namespace zandrel::steam {
namespace {

constexpr UINT kPing = WM_APP + 1;

// Gives the thread its message queue, so messages can be posted to it.
void EnsureQueue() {
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

// Posts one ping to the thread whose id `target` holds, 100 ms after it starts.
DWORD WINAPI PostPingLater(void* target) {
    ::Sleep(100);
    ::PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(target)), kPing, 0, 0);
    return 0;
}

// A window whose pump really dispatches the thread's messages, as the program's does: peek
// without removing; stop at an empty queue or at the quit message, which stays queued.
class QueuePumpWindow : public testing::FakeLaunchWindow {
  public:
    void PumpPendingEvents() override {
        ++pumpCount;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) {
            ::GetMessageW(&msg, nullptr, 0, 0);
            if (msg.message == kPing) {
                ++pings;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    int pings = 0;
};

TEST(WaitWithEvents, NothingForZeroOrLess) {
    testing::FakeLaunchWindow window;
    WaitWithEvents(0, window);
    WaitWithEvents(-500, window);
    EXPECT_EQ(window.pumpCount, 0);
}

TEST(WaitWithEvents, LastsItsTimeAndDispatchesWhatArrives) {
    EnsureQueue();
    QueuePumpWindow window;
    // One message before the wait, one from another thread while it waits.
    ::PostThreadMessageW(::GetCurrentThreadId(), kPing, 0, 0);
    const DWORD thread = ::GetCurrentThreadId();
    HANDLE poster =
        ::CreateThread(nullptr, 0, PostPingLater,
                       reinterpret_cast<void*>(static_cast<UINT_PTR>(thread)), 0, nullptr);
    files::UniqueHandle posterThread(poster);

    const ULONGLONG before = ::GetTickCount64();
    WaitWithEvents(400, window);
    const ULONGLONG elapsed = ::GetTickCount64() - before;
    ::WaitForSingleObject(posterThread.Get(), 10000);

    EXPECT_GE(elapsed, 400u);
    EXPECT_EQ(window.pings, 2);
}

TEST(WaitWithEvents, QuitMessageStaysQueued) {
    EnsureQueue();
    QueuePumpWindow window;
    ::PostQuitMessage(7);
    ::PostThreadMessageW(::GetCurrentThreadId(), kPing, 0, 0);
    WaitWithEvents(100, window);
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    // A posted quit comes after the messages posted before it.
    EXPECT_EQ(window.pings, 1);
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace
}  // namespace zandrel::steam
