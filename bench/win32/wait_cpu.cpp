// CPU time that the program spends in one 500 ms WaitWithEvents, beside a wait that polls the
// tick count without sleeping. A Windows program, measured under Wine; not a test
// (bench/whole-process.sh runs it).
#include <windows.h>

#include <cstdio>

#include "cpu_time.h"
#include "steam/event_wait.h"

namespace {

// Dispatches the thread's messages as the program's pump does.
class QueuePump : public zandrel::steam::LaunchWindow {
  public:
    void ShowMessage(std::string_view, std::string_view, zandrel::steam::MessageIcon) override {}
    void PumpPendingEvents() override {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) {
            ::GetMessageW(&msg, nullptr, 0, 0);
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
};

// The wait that polls: pump, read the tick count, again, until the deadline has passed.
void PollingWait(int milliseconds, QueuePump& pump) {
    const DWORD deadline = ::GetTickCount() + static_cast<DWORD>(milliseconds);
    do {
        pump.PumpPendingEvents();
    } while (::GetTickCount() <= deadline);
}

template <typename Wait>
void Measure(const char* name, Wait wait) {
    const double cpuBefore = zandrel::bench::ProcessCpuMilliseconds();
    const ULONGLONG wallBefore = ::GetTickCount64();
    wait();
    std::printf("%-16s wall %4llu ms, CPU %6.1f ms\n", name, ::GetTickCount64() - wallBefore,
                zandrel::bench::ProcessCpuMilliseconds() - cpuBefore);
}

}  // namespace

int main() {
    QueuePump pump;
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    for (int round = 0; round < 3; ++round) {
        Measure("WaitWithEvents", [&] { zandrel::steam::WaitWithEvents(500, pump); });
        Measure("polling wait", [&] { PollingWait(500, pump); });
    }
    return 0;
}
