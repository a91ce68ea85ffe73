#include "steam/event_wait.h"

namespace zandrel::steam {
namespace {

// The wait of both routines: `object` may be null (the time alone ends the wait).
bool WaitDispatching(HANDLE object, int milliseconds, LaunchWindow& window) {
    // The 64-bit tick count does not wrap, so a wait that begins near the 49.7-day wrap of the
    // 32-bit count still lasts its full time.
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    const DWORD objects = object != nullptr ? 1 : 0;
    for (;;) {
        window.PumpPendingEvents();
        if (object != nullptr && ::WaitForSingleObject(object, 0) == WAIT_OBJECT_0) {
            return true;
        }
        const ULONGLONG now = ::GetTickCount64();
        if (now > deadline) {
            return false;
        }
        // Sleep until a new message arrives, the object is signalled or just past the
        // deadline; messages already seen by the pump (a queued quit message) do not wake it.
        const auto remaining = static_cast<DWORD>(deadline - now + 1);
        ::MsgWaitForMultipleObjects(objects, &object, FALSE, remaining, QS_ALLINPUT);
    }
}

}  // namespace

void WaitWithEvents(int milliseconds, LaunchWindow& window) {
    if (milliseconds > 0) {
        WaitDispatching(nullptr, milliseconds, window);
    }
}

bool WaitForObjectWithEvents(HANDLE object, int milliseconds, LaunchWindow& window) {
    if (object == nullptr) {
        return false;
    }
    return WaitDispatching(object, milliseconds < 0 ? 0 : milliseconds, window);
}

}  // namespace zandrel::steam
