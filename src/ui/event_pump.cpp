#include "ui/event_pump.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace zandrel::ui {
namespace {

struct PutOffWork {
    HWND window;  // not owned
    void (*work)();
};

// The UI runs on one thread: these belong to it.
int nestedDispatches = 0;
std::vector<PutOffWork> putOffWork;
// Windows whose destruction has begun; each leaves once it is gone.
std::vector<HWND> windowsGoing;

// True while work may still run for `window`: it exists and its destruction has not begun.
bool MayRunFor(HWND window) {
    std::erase_if(windowsGoing, [](HWND going) { return !::IsWindow(going); });
    return ::IsWindow(window) &&
           std::find(windowsGoing.begin(), windowsGoing.end(), window) == windowsGoing.end();
}

}  // namespace

NestedDispatch::NestedDispatch() {
    ++nestedDispatches;
}

NestedDispatch::~NestedDispatch() {
    --nestedDispatches;
}

void PumpPendingEvents() {
    const NestedDispatch nested;
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && message.message != WM_QUIT) {
        if (::GetMessageW(&message, nullptr, 0, 0) <= 0) {
            // The peeked message was taken by a handler meanwhile and GetMessageW met the
            // quit message: put it back for the message loop.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void PumpPendingEventsNowAndThen() {
    constexpr ULONGLONG kIntervalMilliseconds = 10;
    static ULONGLONG lastPump = 0;
    const ULONGLONG now = ::GetTickCount64();
    if (now - lastPump >= kIntervalMilliseconds) {
        lastPump = now;
        PumpPendingEvents();
    }
}

void RunOutsideWalks(HWND window, void (*work)()) {
    if (!MayRunFor(window)) {
        return;
    }
    if (nestedDispatches == 0) {
        work();
        return;
    }
    const auto same = [&](const PutOffWork& waiting) {
        return waiting.window == window && waiting.work == work;
    };
    if (std::find_if(putOffWork.begin(), putOffWork.end(), same) == putOffWork.end()) {
        putOffWork.push_back({window, work});
    }
}

void RunPutOffWork() {
    // Work may put off more work (through a box of its own); it runs in the same turn. Each is
    // looked at just before it runs: the work before it may have ended its window.
    while (nestedDispatches == 0 && !putOffWork.empty()) {
        const PutOffWork next = putOffWork.front();
        putOffWork.erase(putOffWork.begin());
        if (MayRunFor(next.window)) {
            next.work();
        }
    }
}

void DropPutOffWork(HWND window) {
    std::erase_if(putOffWork, [&](const PutOffWork& waiting) { return waiting.window == window; });
    if (std::find(windowsGoing.begin(), windowsGoing.end(), window) == windowsGoing.end()) {
        windowsGoing.push_back(window);
    }
}

}  // namespace zandrel::ui
