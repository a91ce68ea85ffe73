#pragma once

// The "延迟" column of the region list: a measuring round over the listed regions' CMs, run
// in the background, its figures posted to MainWindow and written into the column.
#include <windows.h>

#include <string>

namespace zandrel::app {

// Lets MainWindow take the round's figures from its message queue. Called once, while the
// window is built.
void BindResponseTimes();

// Starts a round over the regions the list shows: their figures read "…" until they come.
// Ignored while a round runs, and once the window is gone.
void StartResponseRound();

// The tip of the region list at `clientPoint`: what the figure there means ("<N> ms", "超时",
// "不可达", the mark) and Steam's own figure of the region when its log holds one, or a region
// name that its column cuts off; empty elsewhere.
std::string RegionListTip(POINT clientPoint);

// Ends the running round at once (its figures no longer reach the list) and waits for its
// worker; the rows keep their texts.
void StopResponseRound();

}  // namespace zandrel::app
