#include "ui/message_box.h"

#include "ui/event_pump.h"
#include "ui/failure_barrier.h"
#include "ui/text_code_page.h"
#include "ui/unique_ui_handle.h"

namespace zandrel::ui {

const std::string_view kDefaultMessageTitle = "提示：";

namespace {

// The OK button of the system's box reads "确认" whatever the language of Windows: a hook of
// this thread renames it when the box is about to be activated.
thread_local HHOOK relabelHook = nullptr;  // not owned: the UniqueHook in ShowMessageBox owns it

void RelabelIfMessageBox(HWND box) {
    wchar_t className[16] = {};
    ::GetClassNameW(box, className, 16);
    if (lstrcmpW(className, L"#32770") == 0) {
        ::SetDlgItemTextW(box, IDOK, Widen("确认").c_str());
    }
}

LRESULT CALLBACK RelabelOkButton(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        Guarded([&] { RelabelIfMessageBox(reinterpret_cast<HWND>(wParam)); });
    }
    return ::CallNextHookEx(relabelHook, code, wParam, lParam);
}

}  // namespace

void ShowMessageBox(HWND owner, std::string_view title, std::string_view text, int iconCode) {
    const std::wstring wideTitle = Widen(title.empty() ? kDefaultMessageTitle : title);
    const std::wstring wideText = Widen(text);
    const UINT icon = iconCode == kInformationIcon ? MB_ICONINFORMATION : 0;

    HHOOK outer = relabelHook;
    UniqueHook hook(::SetWindowsHookExW(WH_CBT, RelabelOkButton, nullptr, ::GetCurrentThreadId()));
    relabelHook = hook.Get();
    const NestedDispatch nested;  // the box's own loop dispatches the window's messages
    ::MessageBoxW(owner, wideText.c_str(), wideTitle.c_str(), MB_OK | icon);
    hook.Reset();
    relabelHook = outer;
}

}  // namespace zandrel::ui
