#pragma once

#include <windows.h>

namespace zandrel::ui {

// Dispatches this thread's messages until `condition` holds (true) or 10 seconds have passed.
template <typename Condition>
bool PumpUntil(Condition condition) {
    const ULONGLONG deadline = ::GetTickCount64() + 10000;
    while (!condition()) {
        if (::GetTickCount64() > deadline) {
            return false;
        }
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(10);
    }
    return true;
}

}  // namespace zandrel::ui
