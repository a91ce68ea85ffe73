#pragma once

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

}  // namespace zandrel::ui
