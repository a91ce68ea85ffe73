// Another program's window of the UI kit's class, as a program of another maker built with the
// same kit has one: a top-level window of class "Ex_DirectUI", above the other windows, that
// counts the messages other programs can send it (WM_USER and above).
//
//   foreign_window_probe <answering|hung> <release event>
//
// Shows the window captioned "foreign kit window" and handles its messages until <release
// event> is set, a minute at the most. "hung": the first message of those that it is sent hangs
// it, as a program stuck in its handler: it answers nothing more until the release. Then it
// handles what waits in its queue and ends with the number of those messages it was sent: 0
// when none came. 100 for wrong arguments, 101 when the event or the window cannot be had, 102
// when no release came.
#include <windows.h>

#include <cwchar>

#include "files/unique_handle.h"
#include "ui/module.h"

namespace {

constexpr DWORD kReleaseLimitMs = 60000;

DWORD sentMessages = 0;
HANDLE releaseEvent = nullptr;  // not owned
bool hangWhenSent = false;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The application's and the registered messages: what another program may send.
    if (message >= WM_USER && message <= 0xFFFF) {
        ++sentMessages;
        if (hangWhenSent) {
            ::WaitForSingleObject(releaseEvent, kReleaseLimitMs);
        }
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void HandleWaitingMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

// Handles the window's messages until `release` is set; false when it was not within the limit.
bool AnswerUntil(HANDLE release) {
    const ULONGLONG deadline = ::GetTickCount64() + kReleaseLimitMs;
    for (;;) {
        HandleWaitingMessages();
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline) {
            return false;
        }
        const DWORD woken = ::MsgWaitForMultipleObjects(
            1, &release, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT | QS_SENDMESSAGE);
        if (woken == WAIT_OBJECT_0) {
            return true;
        }
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    using zandrel::files::UniqueHandle;
    if (argc != 3) {
        return 100;
    }
    hangWhenSent = std::wcscmp(argv[1], L"hung") == 0;
    if (!hangWhenSent && std::wcscmp(argv[1], L"answering") != 0) {
        return 100;
    }
    const UniqueHandle release(::OpenEventW(SYNCHRONIZE, FALSE, argv[2]));
    releaseEvent = release.Get();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = zandrel::ui::kWindowClassName;
    ::RegisterClassW(&windowClass);
    HWND window = ::CreateWindowExW(WS_EX_TOPMOST, zandrel::ui::kWindowClassName,
                                    L"foreign kit window", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0,
                                    240, 120, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!release || window == nullptr) {
        return 101;
    }
    if (!AnswerUntil(release.Get())) {
        return 102;
    }
    HandleWaitingMessages();
    ::DestroyWindow(window);
    return static_cast<int>(sentMessages);
}
