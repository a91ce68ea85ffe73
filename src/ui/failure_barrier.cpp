#include "ui/failure_barrier.h"

#include "ui/message_box.h"

namespace zandrel::ui {
namespace {

FailureRoutine failureRoutine = nullptr;

}  // namespace

const std::string_view kUnexpectedFailureTitle = "意外错误";
const std::string_view kUnexpectedFailureText = "程序遇到意外错误,即将退出.";

void SetFailureRoutine(FailureRoutine routine) {
    failureRoutine = routine;
}

void OnUnexpectedFailure() noexcept {
    if (FailureRoutine routine = failureRoutine) {
        failureRoutine = nullptr;
        routine();
    }
    ::ExitProcess(kUnexpectedFailureExitCode);
}

void ShowUnexpectedFailureBox(HWND owner) noexcept {
    try {
        ShowMessageBox(owner, kUnexpectedFailureTitle, kUnexpectedFailureText, kInformationIcon);
    } catch (...) {
        // Not even the box could be made (no memory left): the end itself still comes.
    }
}

}  // namespace zandrel::ui
