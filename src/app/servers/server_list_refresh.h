#pragma once

#include <string>

// "更新服务器列表": asks Steam's directory for the current CMs of every listed region, in the
// background, and writes them into the server list file (created from the list shown when
// there is none) through the safe replace. A box tells how it ended; a new round follows. An
// end that comes once the window's destruction has begun does nothing: no file is written, no
// box opens and no round starts.
namespace zandrel::app {

// Lets MainWindow take the end of a refresh from its message queue; `launching` tells while a
// launch runs, whose end a refresh's end waits for. Called once, while the window is built.
void BindServerListRefresh(bool (*launching)());

// Starts a refresh: the status line reads "正在更新服务器列表（<ended>/<sent>）…" until it ends,
// counting its requests as each is answered or fails, and the "延迟" column keeps its figures.
// Ignored while one runs.
void RefreshServerList();

// What the status line says while a refresh runs: "正在更新服务器列表（<ended>/<sent>）…".
std::string RefreshProgressText();

}  // namespace zandrel::app
