#pragma once

namespace zandrel::ui {

// Dispatches, one after the other, the messages already waiting in the thread's queue, and
// returns when the queue is empty or the next message is the quit message, which stays
// queued for the message loop. Fits the portable core's EventPump.
void PumpPendingEvents();

}  // namespace zandrel::ui
