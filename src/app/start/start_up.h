#pragma once

// The program's course from its start to its end.
namespace zandrel::app {

// Runs the program. A start while Zandrel already runs brings that window to the front and
// returns 0, before any file is read. Otherwise makes every library load come from the system
// folder, constructs the program-wide objects, starts the kit, creates MainWindow hidden with
// MainSkin attached, runs `buildWindow` to create its controls, shows the window and runs the
// message loop; the program then ends through EndProgram, so the call does not return.
// `launching` is true while a launch runs, which may end the program: a later start meanwhile
// waits (AnswerLaterStarts).
int RunProgram(void (*buildWindow)(), bool (*launching)());

}  // namespace zandrel::app
