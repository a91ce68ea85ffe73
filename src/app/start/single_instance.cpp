#include "app/start/single_instance.h"

#include <windows.h>

#include "files/unique_handle.h"
#include "ui/module.h"

namespace zandrel::app {
namespace {

// In the session's own namespace ("Local\"), so that each Windows session has its own Zandrel.
constexpr wchar_t kInstanceMutexName[] = L"Local\\Zandrel";
// Sent by a later start to a window of the kit's class; only Zandrel's main window answers
// with kBroughtToFront (any other window of the class answers 0 from DefWindowProc).
constexpr UINT kBringToFrontMessage = WM_APP + 0x3B0;
constexpr LRESULT kBroughtToFront = 0x5A444C31;  // "ZDL1"
constexpr DWORD kAnswerLimitMs = 2000;
// How long a later start waits for the first one's window between two looks.
constexpr DWORD kLookIntervalMs = 20;

// The mutex, held (owned) by the instance that answers later starts; null once it let go.
files::UniqueHandle instanceMutex;
bool closing = false;

// Asks every window of the kit's class to come to the front within `limitMs`; true when one
// answered that it did.
bool AskWindowsOfTheClass(DWORD limitMs) {
    for (HWND window = ::FindWindowExW(nullptr, nullptr, ui::kWindowClassName, nullptr);
         window != nullptr;
         window = ::FindWindowExW(nullptr, window, ui::kWindowClassName, nullptr)) {
        DWORD processId = 0;
        ::GetWindowThreadProcessId(window, &processId);
        if (processId == ::GetCurrentProcessId()) {
            continue;
        }
        // The started program may hand the foreground on: the one asked takes it itself.
        ::AllowSetForegroundWindow(processId);
        DWORD_PTR answer = 0;
        if (::SendMessageTimeoutW(window, kBringToFrontMessage, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                  limitMs, &answer) != 0 &&
            static_cast<LRESULT>(answer) == kBroughtToFront) {
            return true;
        }
    }
    return false;
}

LRESULT BringToFront(HWND window) {
    if (closing) {
        return 0;
    }
    if (::IsIconic(window)) {
        ::ShowWindow(window, SW_RESTORE);
    }
    // A window still hidden shows itself (and takes the foreground) once it is built.
    if (::IsWindowVisible(window)) {
        ::SetForegroundWindow(window);
    }
    return kBroughtToFront;
}

}  // namespace

bool HandOverToRunningInstance() {
    instanceMutex.Reset(::CreateMutexW(nullptr, TRUE, kInstanceMutexName));
    if (instanceMutex.Get() == nullptr) {
        return false;  // a mutex of that name that is not ours to open: start as usual
    }
    if (::GetLastError() != ERROR_ALREADY_EXISTS) {
        return false;  // the first start: it holds the mutex from now on
    }
    const DWORD started = ::GetTickCount();
    for (;;) {
        // The other instance let go (it is closing) or ended: this start is the first now.
        const DWORD wait = ::WaitForSingleObject(instanceMutex.Get(), 0);
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) {
            return false;
        }
        const DWORD spent = ::GetTickCount() - started;
        if (spent >= kAnswerLimitMs) {
            break;
        }
        if (AskWindowsOfTheClass(kAnswerLimitMs - spent)) {
            return true;
        }
        // No window answered yet (the first may still be creating its own): look again soon,
        // or take over as soon as the mutex is let go.
        const DWORD left = kAnswerLimitMs - (::GetTickCount() - started);
        const DWORD nap = left < kLookIntervalMs ? left : kLookIntervalMs;
        const DWORD waited = ::WaitForSingleObject(instanceMutex.Get(), nap);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
            return false;
        }
    }
    // No answer in time: start as usual, without the mutex (the first instance holds it).
    instanceMutex.Reset();
    return false;
}

void AnswerLaterStarts(ui::Window& window) {
    window.Answer(kBringToFrontMessage,
                  [&window](WPARAM, LPARAM) { return BringToFront(window.Handle()); });
    // A close request always ends in the window's close (a launch under way holds it only
    // until its end): from then on a later start is a first one.
    window.Observe(WM_CLOSE, [](WPARAM, LPARAM) { LetLaterStartsBegin(); });
    window.Observe(WM_DESTROY, [](WPARAM, LPARAM) { LetLaterStartsBegin(); });
}

void LetLaterStartsBegin() {
    closing = true;
    if (instanceMutex.Get() != nullptr) {
        ::ReleaseMutex(instanceMutex.Get());
        instanceMutex.Reset();
    }
}

}  // namespace zandrel::app
