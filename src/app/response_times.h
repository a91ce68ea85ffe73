#pragma once

// The "延迟" column of the region list: a measuring round over the listed regions' CMs, run
// in the background, its figures posted to MainWindow and written into the column.
namespace zandrel::app {

// Lets MainWindow take the round's figures from its message queue. Called once, while the
// window is built.
void BindResponseTimes();

// Starts a round over the regions the list shows: their figures read "…" until they come.
// Ignored while a round runs.
void StartResponseRound();

// Ends the running round at once (its figures no longer reach the list) and waits for its
// worker; the rows keep their texts.
void StopResponseRound();

}  // namespace zandrel::app
