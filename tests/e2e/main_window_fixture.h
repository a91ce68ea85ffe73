#pragma once

// What the journeys through zandrel.exe's main window start from: the program copied into a
// folder of its own (so that the settings file beside it belongs to the test), started and
// showing its window, and the region names it lists; and steps several journeys take in it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"

namespace zandrel::e2e {

inline constexpr wchar_t kSettingsFile[] = L"Steam_parameter.ini";

// The rows of the region list, top to bottom.
inline const std::vector<std::wstring> kRegionNames = {
    L"江苏无锡联通", L"江苏无锡电信",   L"香港",        L"新加坡",         L"日本东京",
    L"澳大利亚悉尼", L"美国洛杉矶",     L"美国西雅图",  L"美国达拉斯",     L"美国阿什本",
    L"德国法兰克福", L"瑞典斯德哥尔摩", L"卢森堡",      L"荷兰阿姆斯特丹", L"英国伦敦",
    L"奥地利维也纳", L"波兰华沙",       L"西班牙马德里"};

// Types " -extra" at the end of the parameters box `edit` of `window` (clicked into first) and
// waits until the box shows it after the default parameters.
inline void TypeExtraParameter(HWND window, HWND edit) {
    Click(window, POINT{200, 265});
    PressKey(VK_END);
    TypeText(L" -extra");
    ASSERT_TRUE(WaitUntil([&] { return WindowText(edit) == L"-udp -nofriendsui -extra"; }))
        << "the box shows: " << testing::PrintToString(WindowText(edit));
}

class MainWindowFixture : public testing::Test, protected MainWindow {
  protected:
    // Writes `settings` as the settings file (when given), then starts the copy, named
    // `exeName`, and finds its window and controls. (In the test prefixes a program named
    // zandrel.exe has no network library, so it measures nothing; see tools/wine-prefix.sh.)
    void Start(std::optional<std::string_view> settings = std::nullopt,
               std::wstring_view exeName = L"zandrel.exe") {
        if (settings) {
            ASSERT_TRUE(folder.WriteFile(kSettingsFile, *settings));
        }
        exe = folder.CopyIn(WindowsPath(ZANDREL_EXE), exeName);
        ASSERT_FALSE(exe.empty());
        program = RunningProgram::Start(exe, folder.Path());
        ASSERT_TRUE(program.has_value());
        ASSERT_TRUE(Find(program->ProcessId()))
            << "no window captioned ZandrelV1.1 with its controls";
    }

    // Clicks the button of the message box `box` and waits until the box is gone.
    static void ClickBoxButton(HWND box) {
        HWND ok = FindChild(box, L"Button");
        ASSERT_NE(ok, nullptr);
        Click(ok, ClientCentre(ok));
        ASSERT_TRUE(WaitUntil([box] { return !::IsWindow(box) || !::IsWindowVisible(box); }));
    }

    ScratchFolder folder;
    std::wstring exe;
    std::optional<RunningProgram> program;
};

}  // namespace zandrel::e2e
