#include "ui/window.h"

#include <algorithm>

#include "ui/control.h"
#include "ui/module.h"
#include "ui/text_code_page.h"

namespace zandrel::ui {
namespace {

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

}  // namespace

Window::~Window() {
    Destroy();
}

bool Window::Create(const CreateArgs& args) {
    if (handle != nullptr) {
        return false;
    }
    RECT workArea{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    const int x = workArea.left + (workArea.right - workArea.left - args.width) / 2;
    const int y = workArea.top + (workArea.bottom - workArea.top - args.height) / 2;
    const std::wstring caption = Widen(args.caption);
    // `this` reaches the window procedure with WM_NCCREATE, before any other message.
    ::CreateWindowExW(WS_EX_APPWINDOW, kWindowClassName, caption.c_str(),
                      WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN, x,
                      y, args.width, args.height, args.owner, nullptr, Instance(), this);
    return handle != nullptr;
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
        element->Paint(dc);
    }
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
    return self->OnMessage(message, wParam, lParam);
}

LRESULT Window::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = handle;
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
