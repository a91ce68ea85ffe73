#include "ui/message_loop.h"

#include "ui/event_pump.h"

namespace zandrel::ui {

int RunMessageLoop(HWND window) {
    MSG message{};
    // The window is looked at before anything else of a turn: once the dispatch that
    // destroyed it has returned, nothing more runs here, put-off work included.
    while (::IsWindow(window)) {
        // Here no dispatch is under way: the work put off until then runs first.
        RunPutOffWork();
        if (!::IsWindow(window)) {
            break;
        }
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            return static_cast<int>(message.wParam);
        }
        if (got < 0) {
            break;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}

}  // namespace zandrel::ui
