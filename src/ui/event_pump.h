#pragma once

#include <windows.h>

namespace zandrel::ui {

// Dispatches, one after the other, the messages already waiting in the thread's queue, and
// returns when the queue is empty or the next message is the quit message, which stays
// queued for the message loop. Fits the portable core's EventPump.
void PumpPendingEvents();

// PumpPendingEvents at most once every few milliseconds, and nothing in between: for walks
// that offer to pump at every step. Each look at the queue is a trip to the window system
// (under Wine, to its server), while a window that answers within a few milliseconds is all
// the user can tell. Fits the portable core's EventPump.
void PumpPendingEventsNowAndThen();

// For work that replaces or reshapes what a walk may be going over (a document, the
// catalogue, the rows of a list), done for `window`. Runs `work` at once when no message of
// this thread is being dispatched from inside other code (a pump, a modal box, a popup menu):
// then no walk is suspended anywhere below. Otherwise the work waits for the message loop,
// which runs it once every such dispatch has returned. Work asked for again before it ran runs
// once. The work lives only as long as `window`: nothing runs for a window that does not
// exist or is being destroyed, and work put off for it is dropped when it is destroyed.
void RunOutsideWalks(HWND window, void (*work)());

// Runs the work that RunOutsideWalks put off, until none is left; does nothing while a nested
// dispatch is under way. The message loop calls it before each wait for a message.
void RunPutOffWork();

// Drops the work put off for `window` and refuses any asked for it from now on: the window is
// being destroyed. The kit's window calls it as its destruction begins (WM_DESTROY); for other
// windows the work is dropped once they are gone.
void DropPutOffWork(HWND window);

// Marks a nested dispatch for as long as it lives: code that lets messages be dispatched
// while the code that called it is still in the middle of its work.
class NestedDispatch {
  public:
    NestedDispatch();
    NestedDispatch(const NestedDispatch&) = delete;
    NestedDispatch& operator=(const NestedDispatch&) = delete;
    ~NestedDispatch();
};

}  // namespace zandrel::ui
