// A kit window whose one button throws from its click handler, as an unexpected failure deep
// in a handler would: the kit's barrier must turn it into the unexpected-failure box over the
// window and an end with the unexpected-failure exit code, never a silent termination.
#include <windows.h>

#include <new>
#include <optional>

#include "ui/button.h"
#include "ui/failure_barrier.h"
#include "ui/message_loop.h"
#include "ui/module.h"
#include "ui/window.h"

namespace {

std::optional<zandrel::ui::Window> probeWindow;

// The program's routine in small: the box over the window, then the end.
void EndAfterFailure() noexcept {
    zandrel::ui::ShowUnexpectedFailureBox(probeWindow->Handle());
    ::ExitProcess(zandrel::ui::kUnexpectedFailureExitCode);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    zandrel::ui::SetFailureRoutine(EndAfterFailure);
    zandrel::ui::StartModule();
    probeWindow.emplace();
    probeWindow->Create(
        {.owner = nullptr, .caption = "failure probe", .width = 200, .height = 120});
    zandrel::ui::Button button;
    button.Create(*probeWindow, {.placement = {20, 20, 120, 40}, .text = "throw"});
    button.onClick = [](const zandrel::ui::ControlEvent&) { throw std::bad_alloc(); };
    ::ShowWindow(probeWindow->Handle(), SW_SHOWNORMAL);
    zandrel::ui::RunMessageLoop(probeWindow->Handle());
    return 0;
}
