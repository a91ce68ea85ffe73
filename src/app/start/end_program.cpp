#include "app/start/end_program.h"

#include <windows.h>

namespace zandrel::app {
namespace {

void (*registeredTeardown)() = nullptr;

}  // namespace

void RegisterTeardown(void (*teardown)()) {
    registeredTeardown = teardown;
}

void EndProgram(int exitCode) {
    if (auto teardown = registeredTeardown) {
        registeredTeardown = nullptr;
        teardown();
    }
    // The program keeps no file open and loads no library on demand; the process ends here,
    // also when called from inside an event handler.
    ::ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace zandrel::app
