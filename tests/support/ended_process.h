#pragma once

// Process ids of processes that no longer run, as the writers of leftover files.
#include <windows.h>

namespace zandrel::test_support {

// Runs a short program of the system folder to its end and returns its process id, which no
// running process has then; 0 when it could not be run.
DWORD EndedProcessId();

}  // namespace zandrel::test_support
