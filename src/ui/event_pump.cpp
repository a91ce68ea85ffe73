#include "ui/event_pump.h"

#include <windows.h>

namespace zandrel::ui {

void PumpPendingEvents() {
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

}  // namespace zandrel::ui
