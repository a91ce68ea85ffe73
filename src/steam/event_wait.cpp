#include "steam/event_wait.h"

#include <windows.h>

namespace zandrel::steam {

void WaitWithEvents(int milliseconds, LaunchWindow& window) {
    if (milliseconds <= 0) {
        return;
    }
    // The 64-bit tick count does not wrap, so a wait that begins near the 49.7-day wrap of the
    // 32-bit count still lasts its full time.
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    for (;;) {
        window.PumpPendingEvents();
        const ULONGLONG now = ::GetTickCount64();
        if (now > deadline) {
            return;
        }
        // Sleep until a new message arrives or just past the deadline; messages already seen
        // by the pump (a queued quit message) do not wake it.
        const auto remaining = static_cast<DWORD>(deadline - now + 1);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, remaining, QS_ALLINPUT);
    }
}

}  // namespace zandrel::steam
