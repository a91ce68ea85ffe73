#pragma once

namespace zandrel::app {

// Makes `teardown` the routine that EndProgram runs before the process ends.
void RegisterTeardown(void (*teardown)());

// Runs the registered teardown and ends the process with `exitCode`. Does not return; no
// event handler runs after it.
[[noreturn]] void EndProgram(int exitCode);

}  // namespace zandrel::app
