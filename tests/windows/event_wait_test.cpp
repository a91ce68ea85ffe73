#include "steam/event_wait.h"

#include <gtest/gtest.h>

#include "steam_test_support.h"
#include "ui/event_pump.h"

namespace zandrel::steam {
namespace {

constexpr UINT kPing = WM_APP + 1;

// A message-only window of this thread that counts the pings dispatched to it; at the ping
// numbered `signalAt` it sets `reached`.
class PingWindow {
  public:
    explicit PingWindow(int signalAtPing) : signalAt(signalAtPing) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ZandrelPingWindow";
        ::RegisterClassW(&windowClass);
        handle = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                   nullptr, windowClass.hInstance, nullptr);
        ::SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    PingWindow(const PingWindow&) = delete;
    PingWindow& operator=(const PingWindow&) = delete;
    ~PingWindow() { ::DestroyWindow(handle); }

    [[nodiscard]] HWND Handle() const { return handle; }
    [[nodiscard]] HANDLE Reached() const { return reached.Get(); }
    int pings = 0;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<PingWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && message == kPing && ++self->pings == self->signalAt) {
            ::SetEvent(self->reached.Get());
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    HWND handle = nullptr;  // owned: destroyed with the object
    int signalAt;
    files::UniqueHandle reached{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

// The launch window of the program as far as the waits see it: its pump is the kit's real
// PumpPendingEvents.
class PumpingWindow : public testing::FakeLaunchWindow {
  public:
    void PumpPendingEvents() override {
        testing::FakeLaunchWindow::PumpPendingEvents();
        ui::PumpPendingEvents();
    }
};

// Posts a ping to `window` once `go` is set; a thread of its own, so that the ping arrives
// while the waiting thread sleeps.
struct LatePing {
    HWND window;
    HANDLE go;
};

DWORD WINAPI PostPingWhenTold(void* parameter) {
    const auto* ping = static_cast<const LatePing*>(parameter);
    if (::WaitForSingleObject(ping->go, 20000) == WAIT_OBJECT_0) {
        ::PostMessageW(ping->window, kPing, 0, 0);
    }
    return 0;
}

void DrainQueue() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST(WaitWithEvents, NothingForZeroOrLess) {
    testing::FakeLaunchWindow window;
    WaitWithEvents(0, window);
    WaitWithEvents(-500, window);
    EXPECT_EQ(window.pumpCount, 0);
}

TEST(WaitWithEvents, DoesNotEndBeforeItsTime) {
    // A kernel timer started before the wait, due a little earlier than the wait's end (the
    // tick count steps by up to 16 ms): it has fired when the wait returns. A loaded machine
    // can only make the wait longer, never this check fail.
    const files::UniqueHandle timer(::CreateWaitableTimerW(nullptr, TRUE, nullptr));
    ASSERT_TRUE(timer);
    LARGE_INTEGER due{};
    due.QuadPart = -280LL * 10000;  // 280 ms from now, in 100-ns units
    ASSERT_TRUE(::SetWaitableTimer(timer.Get(), &due, 0, nullptr, nullptr, FALSE));
    PumpingWindow window;
    WaitWithEvents(300, window);
    EXPECT_EQ(::WaitForSingleObject(timer.Get(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_GE(window.pumpCount, 1);
}

TEST(WaitForObjectWithEvents, DispatchesWhatArrivesUntilTheObjectIsSignalled) {
    // One ping waits before the wait; another thread posts the second once the wait has begun
    // to pump. The window's procedure sets the object at the second ping.
    PingWindow pings(2);
    ASSERT_NE(pings.Handle(), nullptr);
    const files::UniqueHandle go(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    LatePing late{pings.Handle(), go.Get()};
    const files::UniqueHandle poster(
        ::CreateThread(nullptr, 0, PostPingWhenTold, &late, 0, nullptr));
    ASSERT_TRUE(poster);
    ::PostMessageW(pings.Handle(), kPing, 0, 0);
    PumpingWindow window;
    window.onPump = [&] { ::SetEvent(go.Get()); };

    EXPECT_TRUE(WaitForObjectWithEvents(pings.Reached(), 20000, window));
    EXPECT_EQ(pings.pings, 2);
    ::SetEvent(go.Get());
    ::WaitForSingleObject(poster.Get(), 20000);
}

TEST(WaitForObjectWithEvents, ObjectNeverSignalledEndsWithTheTime) {
    const files::UniqueHandle never(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    PumpingWindow window;
    EXPECT_FALSE(WaitForObjectWithEvents(never.Get(), 200, window));
    EXPECT_GE(window.pumpCount, 1);
}

TEST(WaitForObjectWithEvents, NullObjectReturnsAtOnce) {
    testing::FakeLaunchWindow window;
    EXPECT_FALSE(WaitForObjectWithEvents(nullptr, 20000, window));
    EXPECT_EQ(window.pumpCount, 0);
}

TEST(WaitWithEvents, QuitMessageStaysQueued) {
    PingWindow pings(0);
    ASSERT_NE(pings.Handle(), nullptr);
    PumpingWindow window;
    ::PostQuitMessage(7);
    ::PostMessageW(pings.Handle(), kPing, 0, 0);
    WaitWithEvents(100, window);
    // The quit message comes only once the queue holds nothing else: the ping was dispatched.
    EXPECT_EQ(pings.pings, 1);
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    DrainQueue();
}

}  // namespace
}  // namespace zandrel::steam
