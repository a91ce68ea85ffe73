// The UI kit's modal message box, shown by a small probe program: its title (given or the
// default), its text, its icon, its one button "确认", and that Enter or a click closes it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "driver/driver.h"

namespace zandrel::e2e {
namespace {

constexpr DWORD kProbeExitCode = 7;

struct ShownBox {
    std::optional<RunningProgram> probe;
    HWND box = nullptr;
};

// Starts the probe with the box's title, text and icon code; the box is open on return.
ShownBox Show(std::wstring_view title, std::wstring_view text, int icon) {
    std::wstring arguments = L"\"" + std::wstring(title) + L"\" \"" + std::wstring(text) + L"\" " +
                             std::to_wstring(icon);
    ShownBox shown;
    shown.probe = RunningProgram::Start(WindowsPath(ZANDREL_MESSAGE_BOX_PROBE_EXE), L"", arguments);
    if (shown.probe) {
        shown.box = WaitForMessageBox(shown.probe->ProcessId());
    }
    return shown;
}

struct BoxCase {
    const char* name;
    std::wstring_view title;
    std::wstring_view text;
    int icon;
    std::wstring_view shownTitle;
    bool hasIcon;
};

class MessageBoxTest : public testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxTest, ShowsTitleTextIconAndTheOneButton) {
    const BoxCase& c = GetParam();
    ShownBox shown = Show(c.title, c.text, c.icon);
    ASSERT_TRUE(shown.probe.has_value());
    ASSERT_NE(shown.box, nullptr) << "no message box";
    const MessageBoxContents contents = ReadMessageBox(shown.box);
    EXPECT_EQ(contents.title, c.shownTitle);
    EXPECT_EQ(contents.text, c.text);
    EXPECT_EQ(contents.buttons, std::vector<std::wstring>{L"确认"});
    EXPECT_EQ(contents.hasIcon, c.hasIcon);
    // Modal: the probe is still inside the box's call.
    EXPECT_TRUE(shown.probe->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes,
    MessageBoxTest,
    testing::Values(BoxCase{"DefaultTitleNoIcon", L"", L"请选择一个服务器", 0, L"提示：", false},
                    BoxCase{"GivenTitleInformationIcon", L"Steam仍在运行", L"请先退出Steam!", 64,
                            L"Steam仍在运行", true},
                    BoxCase{"AsciiTitle", L"404", L"无法找到Steam客户端路径!", 64, L"404", true}),
    [](const testing::TestParamInfo<BoxCase>& testInfo) { return testInfo.param.name; });

TEST(MessageBoxClosing, EnterClosesTheBoxAndTheCallReturns) {
    ShownBox shown = Show(L"", L"text", 64);
    ASSERT_NE(shown.box, nullptr);
    ASSERT_TRUE(BringToFront(shown.box));
    PressKey(VK_RETURN);
    EXPECT_EQ(shown.probe->WaitForExit(), std::optional<DWORD>(kProbeExitCode));
}

TEST(MessageBoxClosing, ClickOnTheButtonClosesTheBoxAndTheCallReturns) {
    ShownBox shown = Show(L"title", L"text", 0);
    ASSERT_NE(shown.box, nullptr);
    HWND button = FindChild(shown.box, L"Button");
    ASSERT_NE(button, nullptr);
    RECT rect{};
    ::GetClientRect(button, &rect);
    Click(button, POINT{rect.right / 2, rect.bottom / 2});
    EXPECT_EQ(shown.probe->WaitForExit(), std::optional<DWORD>(kProbeExitCode));
}

}  // namespace
}  // namespace zandrel::e2e
