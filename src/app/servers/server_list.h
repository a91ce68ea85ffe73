#pragma once

#include <string>

#include "data/server_list_file.h"
#include "files/whole_file.h"

// The server list the program uses: "Steam_servers.ini" beside the program when it is
// usable, the built-in catalogue otherwise. The list follows the file while the program runs.
namespace zandrel::app {

// What a read of the file (up to data::kServerListMaxBytes) gives: the reading of its bytes,
// or the problem of a file too large or unreadable.
data::ServerListReading ReadingOf(const files::LimitedRead& read);

// Why `reading` is not usable, as the boxes say it: "第 N 行：" (for a line) and the problem.
std::string ProblemText(const data::ServerListReading& reading);

// Makes `launching` what FollowServerListFile asks before it looks: true while a launch runs,
// which reads the catalogue (by default none runs). Called once, while the window is built.
void BindServerList(bool (*launching)());

// Loads the catalogue into ServerCatalogue and shows its regions in RegionList, in catalogue
// order. An unusable file is remembered for ShowServerListProblem. Called once, while the
// window is built.
void FillRegionList();

// Shows the box for an unusable file that the last look at it found, once; nothing once the
// window is gone.
void ShowServerListProblem();

// Looks at the file again: when it changed since the last look, the list shows its regions
// (or the built-in ones), a selected region stays selected where its name is still listed,
// a new round measures them, and an unusable file is reported. Waits while a launch runs.
// Called from inside a message that a walk or a box dispatched, it runs once that is over,
// unless the window is destroyed first.
void FollowServerListFile();

// Writes the built-in catalogue to the file when there is none, then opens the file in the
// Notepad of the Windows folder.
void EditServerList();

}  // namespace zandrel::app
