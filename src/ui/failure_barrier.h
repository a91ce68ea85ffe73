#pragma once

#include <windows.h>

#include <string_view>

// The barrier at every place where Windows calls into the kit (window procedures, subclass
// procedures, hooks). Windows cannot unwind a C++ exception through its own frames, so one
// that got out would end the process without a word; the barrier stops it and hands over to
// the program's failure routine, which tells the user and ends the program cleanly.
namespace zandrel::ui {

// What the program does after an unexpected failure: tell the user and end.
using FailureRoutine = void (*)() noexcept;

// Makes `routine` the program's failure routine (null: none).
void SetFailureRoutine(FailureRoutine routine);

// Runs the failure routine (once: a failure inside it does not start it again), then ends the
// process with kUnexpectedFailureExitCode should the routine have returned. Does not return.
[[noreturn]] void OnUnexpectedFailure() noexcept;

// The exit code of a program ended by an unexpected failure.
inline constexpr UINT kUnexpectedFailureExitCode = 1;

// The box that tells the user the program met an unexpected failure and will end:
// "意外错误" / "程序遇到意外错误,即将退出." (code page 936), information icon.
extern const std::string_view kUnexpectedFailureTitle;
extern const std::string_view kUnexpectedFailureText;
// Shows that box over `owner` (null when no window exists yet) and returns once it is closed.
// Never throws: a box that cannot be shown is left out.
void ShowUnexpectedFailureBox(HWND owner) noexcept;

// Runs `body` and returns what it returns; an exception that leaves it ends the program
// through OnUnexpectedFailure.
template <typename Body>
auto Guarded(Body&& body) noexcept -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        OnUnexpectedFailure();
    }
}

}  // namespace zandrel::ui
