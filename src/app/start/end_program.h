#pragma once

namespace zandrel::app {

// Makes `teardown` the routine that EndProgram runs before the process ends.
void RegisterTeardown(void (*teardown)());

// Runs the registered teardown and ends the process with `exitCode`. Does not return; no
// event handler runs after it.
[[noreturn]] void EndProgram(int exitCode);

// The program's failure routine: an exception that reached a window procedure or the start-up
// shows the unexpected-failure box over MainWindow (no owner before it exists), then the
// program ends through EndProgram with the unexpected-failure exit code.
void EndAfterUnexpectedFailure() noexcept;

}  // namespace zandrel::app
