#pragma once

// A process that others may wait for but not terminate, as a Steam client run by another
// account or with higher rights is to the program.
#include <windows.h>

namespace zandrel::test_support {

// Gives the process of `process` (a handle with WRITE_DAC) a security descriptor that grants
// everyone SYNCHRONIZE and PROCESS_QUERY_LIMITED_INFORMATION only, so that OpenProcess with
// PROCESS_TERMINATE fails from then on; handles opened before keep their rights, so its
// starter can still end it. True when the descriptor was set.
bool DenyTermination(HANDLE process);

}  // namespace zandrel::test_support
