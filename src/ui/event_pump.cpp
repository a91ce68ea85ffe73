#include "ui/event_pump.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace zandrel::ui {
namespace {

// The UI runs on one thread: these belong to it.
int nestedDispatches = 0;
std::vector<void (*)()> putOffWork;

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

void RunOutsideWalks(void (*work)()) {
    if (nestedDispatches == 0) {
        work();
        return;
    }
    if (std::find(putOffWork.begin(), putOffWork.end(), work) == putOffWork.end()) {
        putOffWork.push_back(work);
    }
}

void RunPutOffWork() {
    // Work may put off more work (through a box of its own); it runs in the same turn.
    while (nestedDispatches == 0 && !putOffWork.empty()) {
        void (*work)() = putOffWork.front();
        putOffWork.erase(putOffWork.begin());
        work();
    }
}

}  // namespace zandrel::ui
