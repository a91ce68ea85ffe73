#include "ui/procedure_hook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zandrel::ui {
namespace {

// A hook on a real EDIT control that answers WM_GETTEXTLENGTH itself and passes everything
// else on to the control's own procedure.
class RecordingHook final : public ProcedureHook {
  public:
    bool Hook(HWND target) { return Install(target); }

    std::vector<UINT> seen;
    bool unhooked = false;
    LONG_PTR userDataAtUnhook = -1;
    HWND window = nullptr;

  private:
    LRESULT OnHookedMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam) override {
        seen.push_back(message);
        if (message == WM_GETTEXTLENGTH) {
            return 42;
        }
        return CallNative(target, message, wParam, lParam);
    }
    void OnUnhooked() override {
        unhooked = true;
        userDataAtUnhook = ::GetWindowLongPtrW(window, GWLP_USERDATA);
    }
};

TEST(ProcedureHook, OffersMessagesFirstAndLeavesTheRestToTheNativeProcedure) {
    HWND edit = ::CreateWindowExW(0, L"EDIT", L"abc", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(edit, nullptr);
    RecordingHook hook;
    hook.window = edit;
    ASSERT_TRUE(hook.Hook(edit));
    RecordingHook second;
    EXPECT_FALSE(second.Hook(edit)) << "the window's user data is taken";

    EXPECT_EQ(::SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), 42);
    wchar_t text[8] = {};
    EXPECT_EQ(::SendMessageW(edit, WM_GETTEXT, 8, reinterpret_cast<LPARAM>(text)), 3);
    EXPECT_STREQ(text, L"abc");
    EXPECT_NE(std::find(hook.seen.begin(), hook.seen.end(), WM_GETTEXT), hook.seen.end());

    ::DestroyWindow(edit);
    EXPECT_TRUE(hook.unhooked);
    EXPECT_EQ(hook.userDataAtUnhook, 0);
    EXPECT_EQ(std::find(hook.seen.begin(), hook.seen.end(), WM_NCDESTROY), hook.seen.end());
}

}  // namespace
}  // namespace zandrel::ui
