#pragma once

#include "steam/launch_window.h"

// A pause that keeps the window answering. Windows only.
namespace zandrel::steam {

// Waits `milliseconds` (nothing for 0 or less), dispatching the window's messages through
// window.PumpPendingEvents() as they arrive; a quit message stays queued. Between messages
// the thread sleeps until new input arrives or the time is up, so the wait costs no CPU.
void WaitWithEvents(int milliseconds, LaunchWindow& window);

}  // namespace zandrel::steam
