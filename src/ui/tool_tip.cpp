#include "ui/tool_tip.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/failure_barrier.h"
#include "ui/module.h"
#include "ui/text_code_page.h"
#include "ui/unique_ui_handle.h"
#include "ui/window.h"

namespace zandrel::ui {
namespace {

// The widest a tip gets before its text wraps, at 96 DPI.
constexpr int kTipWidth = 300;
// The subclass ids of the kit's tooltip, on the attached windows and on its own window.
constexpr UINT_PTR kAttachedSubclass = 0x7A71;
constexpr UINT_PTR kOwnSubclass = 0x7A72;

// The tool of `window` in a tooltip whose notifications go to `owner`, with `text`.
TOOLINFOW ToolOf(HWND owner, HWND window, const wchar_t* text) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    tool.lpszText = const_cast<wchar_t*>(text);
    return tool;
}

// The window text of `window`, when it is wider than its client area (less an edit box's
// margins); empty otherwise.
std::string CutOffText(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) {
        return {};
    }
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(
        static_cast<size_t>(std::max(0, ::GetWindowTextW(window, text.data(), length + 1))));
    RECT client{};
    ::GetClientRect(window, &client);
    // A window without margins answers 0.
    const auto margins = static_cast<DWORD>(::SendMessageW(window, EM_GETMARGINS, 0, 0));
    const int room = client.right - LOWORD(margins) - HIWORD(margins);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
    const WindowDc dc = WindowDc::Client(window);
    SelectedObject selected(
        dc.Get(), font != nullptr ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &extent);
    return extent.cx > room ? Narrow(text) : std::string();
}

}  // namespace

ToolTip::~ToolTip() {
    Destroy();
}

bool ToolTip::Create(Window& window) {
    if (handle != nullptr || window.Handle() == nullptr) {
        return false;
    }
    handle = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window.Handle(),
                               nullptr, Instance(), nullptr);
    if (handle == nullptr) {
        return false;
    }
    owner = &window;
    // The owner's end ends the tooltip window: the subclass learns of it.
    ::SetWindowSubclass(handle, &ToolTip::OwnProcedure, kOwnSubclass,
                        reinterpret_cast<DWORD_PTR>(this));
    ApplyFont(DefaultFont(window.Dpi()));
    return true;
}

void ToolTip::Destroy() {
    for (const std::unique_ptr<Attachment>& attachment : attachments) {
        Detach(*attachment);
    }
    attachments.clear();
    if (handle != nullptr) {
        ::DestroyWindow(handle);  // the subclass clears `handle`
    }
    owner = nullptr;
}

bool ToolTip::AttachText(HWND window, std::string_view text) {
    return AttachTextSource(window, [text = std::string(text)](POINT) { return text; });
}

bool ToolTip::AttachCutOffText(HWND window) {
    return AttachTextSource(window, [window](POINT) { return CutOffText(window); });
}

bool ToolTip::AttachTextSource(HWND window, TextSource source) {
    if (handle == nullptr || window == nullptr || !::IsWindow(window)) {
        return false;
    }
    // The text comes from the source when the mouse moves over the window.
    TOOLINFOW tool = ToolOf(owner->Handle(), window, L"");
    if (!::SendMessageW(handle, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
        return false;
    }
    auto attachment = std::make_unique<Attachment>(Attachment{this, window, std::move(source), {}});
    // Installed after the tooltip's own subclass, so it sees a mouse move first and the tip's
    // text is up to date when the tooltip looks at the move.
    if (!::SetWindowSubclass(window, &ToolTip::AttachedProcedure, kAttachedSubclass,
                             reinterpret_cast<DWORD_PTR>(attachment.get()))) {
        ::SendMessageW(handle, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        return false;
    }
    attachments.push_back(std::move(attachment));
    return true;
}

void ToolTip::Refresh(Attachment& attachment, POINT clientPoint) {
    std::wstring text = Widen(attachment.source(clientPoint));
    if (text == attachment.text || handle == nullptr) {
        return;
    }
    attachment.text = std::move(text);
    TOOLINFOW tool = ToolOf(owner->Handle(), attachment.window, attachment.text.c_str());
    ::SendMessageW(handle, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // A shown tip of the old text goes; the tooltip shows the new one once the mouse rests.
    if (::IsWindowVisible(handle)) {
        ::SendMessageW(handle, TTM_POP, 0, 0);
    }
}

void ToolTip::ApplyFont(HFONT font) {
    if (handle == nullptr || owner == nullptr) {
        return;
    }
    ::SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::SendMessageW(handle, TTM_SETMAXTIPWIDTH, 0, owner->Scale(kTipWidth));
}

void ToolTip::Detach(Attachment& attachment) {
    if (attachment.window == nullptr) {
        return;
    }
    ::RemoveWindowSubclass(attachment.window, &ToolTip::AttachedProcedure, kAttachedSubclass);
    if (handle != nullptr && owner != nullptr && owner->Handle() != nullptr) {
        TOOLINFOW tool = ToolOf(owner->Handle(), attachment.window, L"");
        ::SendMessageW(handle, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    attachment.window = nullptr;
}

LRESULT CALLBACK ToolTip::AttachedProcedure(HWND window,
                                            UINT message,
                                            WPARAM wParam,
                                            LPARAM lParam,
                                            UINT_PTR,
                                            DWORD_PTR data) {
    auto& attachment = *reinterpret_cast<Attachment*>(data);
    if (message == WM_NCHITTEST) {
        // A window that lets the mouse through to its parent (a static text) takes it here,
        // so that its tip can show.
        const LRESULT hit = ::DefSubclassProc(window, message, wParam, lParam);
        return hit == HTTRANSPARENT ? HTCLIENT : hit;
    }
    Guarded([&] {
        switch (message) {
            case WM_MOUSEMOVE:
                attachment.owner->Refresh(attachment, POINT{static_cast<short>(LOWORD(lParam)),
                                                            static_cast<short>(HIWORD(lParam))});
                break;
            case WM_SETFONT:
                // A DPI change gives the window the kit's font for the new DPI.
                attachment.owner->ApplyFont(reinterpret_cast<HFONT>(wParam));
                break;
            case WM_NCDESTROY:
                attachment.owner->Detach(attachment);
                break;
            default:
                break;
        }
        return 0;
    });
    return ::DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK ToolTip::OwnProcedure(HWND window,
                                       UINT message,
                                       WPARAM wParam,
                                       LPARAM lParam,
                                       UINT_PTR,
                                       DWORD_PTR data) {
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(window, &ToolTip::OwnProcedure, kOwnSubclass);
        reinterpret_cast<ToolTip*>(data)->handle = nullptr;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace zandrel::ui
