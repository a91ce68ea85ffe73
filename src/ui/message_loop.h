#pragma once

#include <windows.h>

namespace zandrel::ui {

// Gets, translates and dispatches the thread's messages (all windows, all messages) while
// `window` exists; the test comes before every wait, so the loop ends as soon as the dispatch
// that destroyed the window returns. Also ends on the quit message, whose parameter is
// returned (0 when the window went away). Before each wait, while the window exists, it runs
// the work that RunOutsideWalks (ui/event_pump.h) put off.
int RunMessageLoop(HWND window);

}  // namespace zandrel::ui
