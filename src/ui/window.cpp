#include "ui/window.h"

#include <algorithm>

#include "ui/accessible_name.h"
#include "ui/colour_scheme.h"
#include "ui/control.h"
#include "ui/dpi.h"
#include "ui/event_pump.h"
#include "ui/failure_barrier.h"
#include "ui/module.h"
#include "ui/text_code_page.h"

namespace zandrel::ui {
namespace {

// WM_GETDPISCALEDSIZE (Windows 10 1703), which the headers for Windows 7 lack.
constexpr UINT kGetDpiScaledSizeMessage = 0x02E4;

// The control wrapper that a reflected message belongs to, from the message's source window.
Control* SourceControl(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            return lParam != 0 ? Control::FromHandle(reinterpret_cast<HWND>(lParam)) : nullptr;
        case WM_NOTIFY:
            return Control::FromHandle(reinterpret_cast<const NMHDR*>(lParam)->hwndFrom);
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
            return Control::FromHandle(reinterpret_cast<HWND>(lParam));
        default:
            (void)wParam;
            return nullptr;
    }
}

// The top-left corner of a `width` by `height` window centred in the primary work area.
POINT CentredInWorkArea(int width, int height) {
    RECT workArea{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    return POINT{workArea.left + (workArea.right - workArea.left - width) / 2,
                 workArea.top + (workArea.bottom - workArea.top - height) / 2};
}

BOOL CALLBACK ApplyDpiToChild(HWND child, LPARAM dpi) {
    return Guarded([&] {
        if (Control* control = Control::FromHandle(child)) {
            control->ApplyDpi(static_cast<UINT>(dpi));
        }
        return TRUE;
    });
}

BOOL CALLBACK ApplySchemeToChild(HWND child, LPARAM) {
    return Guarded([&] {
        // The common controls keep copies of the system's colours, renewed when they hear of a
        // change: only top-level windows hear of it from the system.
        ::SendMessageW(child, WM_SYSCOLORCHANGE, 0, 0);
        if (Control* control = Control::FromHandle(child)) {
            control->OnSchemeChanged();
        }
        return TRUE;
    });
}

}  // namespace

Window::~Window() {
    Destroy();
}

bool Window::Create(const CreateArgs& args) {
    if (handle != nullptr) {
        return false;
    }
    const POINT at = CentredInWorkArea(args.width, args.height);
    const std::wstring caption = Widen(args.caption);
    // `this` reaches the window procedure with WM_NCCREATE, before any other message.
    ::CreateWindowExW(WS_EX_APPWINDOW, kWindowClassName, caption.c_str(),
                      WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN,
                      at.x, at.y, args.width, args.height, args.owner, nullptr, Instance(), this);
    if (handle == nullptr) {
        return false;
    }
    layoutSize = SIZE{args.width, args.height};
    // The DPI is known once the window is on a monitor; it is still hidden then.
    dpi = DpiOfWindow(handle);
    if (dpi != kLayoutDpi) {
        const int width = Scale(args.width);
        const int height = Scale(args.height);
        const POINT centred = CentredInWorkArea(width, height);
        ::SetWindowPos(handle, nullptr, centred.x, centred.y, width, height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return true;
}

int Window::Scale(int length) const {
    return ScaleToDpi(length, dpi);
}

void Window::ChangeDpi(UINT newDpi, const RECT& bounds) {
    dpi = newDpi;
    ::SetWindowPos(handle, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                   bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ::EnumChildWindows(handle, ApplyDpiToChild, static_cast<LPARAM>(dpi));
    ::InvalidateRect(handle, nullptr, FALSE);
}

void Window::FollowScheme(UINT message) {
    const bool flagChanged = RereadHighContrast();
    if (message == WM_SETTINGCHANGE && !flagChanged) {
        return;
    }
    ::EnumChildWindows(handle, ApplySchemeToChild, 0);
    ::RedrawWindow(handle, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void Window::Destroy() {
    if (handle != nullptr) {
        ::DestroyWindow(handle);  // WM_NCDESTROY clears `handle`
    }
}

Window* Window::FromHandle(HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    wchar_t className[32] = {};
    ::GetClassNameW(window, className, 32);
    if (lstrcmpW(className, kWindowClassName) != 0) {
        return nullptr;
    }
    return reinterpret_cast<Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Window::AddPaintedElement(PaintedElement* element) {
    paintedElements.push_back(element);
    if (handle != nullptr) {
        ::InvalidateRect(handle, nullptr, FALSE);
    }
}

void Window::RemovePaintedElement(PaintedElement* element) {
    std::erase(paintedElements, element);
    if (handle != nullptr) {
        ::InvalidateRect(handle, nullptr, FALSE);
    }
}

void Window::PaintElements(HDC dc) const {
    for (PaintedElement* element : paintedElements) {
        element->Paint(dc, dpi);
    }
}

void Window::Observe(UINT message, std::function<void(WPARAM, LPARAM)> observer) {
    observers.emplace_back(message, std::move(observer));
}

void Window::Answer(UINT message, std::function<LRESULT(WPARAM, LPARAM)> answer) {
    answers.emplace_back(message, std::move(answer));
}

void Window::SetKeyCommand(UINT virtualKey, std::function<void()> command) {
    keyCommands.emplace_back(virtualKey, std::move(command));
}

bool Window::RunKeyCommand(UINT virtualKey) const {
    for (const auto& [key, command] : keyCommands) {
        if (key == virtualKey && command) {
            command();
            return true;
        }
    }
    return false;
}

LRESULT CALLBACK Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->handle = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    // Every handler of the program runs below this point.
    return Guarded([&] { return self->OnMessage(message, wParam, lParam); });
}

LRESULT Window::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = handle;
    if (message == WM_DESTROY) {
        DropPutOffWork(window);  // work put off for the window dies with it
    }
    if (message == WM_GETOBJECT) {
        OnAccessibleObjectRequested();
    }
    for (const auto& [observed, observer] : observers) {
        if (observed == message && observer) {
            observer(wParam, lParam);
        }
    }
    for (const auto& [answered, answer] : answers) {
        if (answered == message && answer) {
            return answer(wParam, lParam);
        }
    }
    if (message == WM_KEYDOWN && RunKeyCommand(static_cast<UINT>(wParam))) {
        return 0;
    }
    if (message == WM_CLOSE && onCloseRequest && !onCloseRequest()) {
        return 0;
    }
    switch (message) {
        case kGetDpiScaledSizeMessage: {
            // The whole window is layout: its size at the new DPI is the layout's, scaled.
            auto* size = reinterpret_cast<SIZE*>(lParam);
            const UINT newDpi = LOWORD(wParam);
            *size = SIZE{ScaleToDpi(layoutSize.cx, newDpi), ScaleToDpi(layoutSize.cy, newDpi)};
            return TRUE;
        }
        case WM_DPICHANGED:
            ChangeDpi(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_SYSCOLORCHANGE:
        case WM_SETTINGCHANGE:
            FollowScheme(message);
            break;
        default:
            break;
    }
    if (Control* control = SourceControl(message, wParam, lParam)) {
        if (std::optional<LRESULT> result = control->OnReflected(message, wParam, lParam)) {
            return *result;
        }
    }
    if (messageHandler != nullptr) {
        if (std::optional<LRESULT> result =
                messageHandler->OnWindowMessage(window, message, wParam, lParam)) {
            return *result;
        }
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        handle = nullptr;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace zandrel::ui
