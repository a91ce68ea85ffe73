#include <windows.h>

#include "app/program_objects.h"
#include "app/start/end_program.h"
#include "ui/failure_barrier.h"

namespace zandrel::app {

void EndAfterUnexpectedFailure() noexcept {
    HWND owner = MainWindow ? MainWindow->Handle() : nullptr;
    ui::ShowUnexpectedFailureBox(::IsWindow(owner) ? owner : nullptr);
    EndProgram(static_cast<int>(ui::kUnexpectedFailureExitCode));
}

}  // namespace zandrel::app
