#pragma once

#include <windows.h>

#include "steam/launch_window.h"

// Pauses that keep the window answering. Windows only.
namespace zandrel::steam {

// Waits `milliseconds` (nothing for 0 or less), dispatching the window's messages through
// window.PumpPendingEvents() as they arrive; a quit message stays queued. Between messages
// the thread sleeps until new input arrives or the time is up, so the wait costs no CPU.
void WaitWithEvents(int milliseconds, LaunchWindow& window);

// Waits like WaitWithEvents until `object` (a process, for instance) is signalled or
// `milliseconds` have passed, whichever comes first; the messages already waiting are
// dispatched before the object is first looked at. True when the object was signalled; false
// after the time, or at once for a null object.
bool WaitForObjectWithEvents(HANDLE object, int milliseconds, LaunchWindow& window);

}  // namespace zandrel::steam
