#pragma once

// What the journeys through "更新服务器列表" start from: the recorded answers of Steam's
// directory and the server list file that names it (tests/e2e/data/directory), with the
// addresses of the test's stand-ins put in for their placeholders; the program started under a
// name that may load the network libraries, and the menu item that starts a refresh.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "main_window_fixture.h"
#include "server_list_file.h"
#include "support/stand_in_directory.h"

namespace zandrel::e2e {

// The status line during a refresh of the four regions, before any answer.
inline constexpr wchar_t kRefreshing[] = L"正在更新服务器列表（0/4）…";

// The folder of the recorded answers and of the server list files before and after.
inline std::wstring RefreshData() {
    return WindowsPath(ZANDREL_E2E_DATA) + L"\\directory";
}

using Replacements = std::vector<test_support::StandInDirectory::Replacement>;

// `text` with every `from` of `replacements` made its `to`, in their order.
inline std::string Replaced(std::string text, const Replacements& replacements) {
    for (const auto& [from, to] : replacements) {
        for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
            text.replace(at, from.size(), to);
        }
    }
    return text;
}

class RefreshFixture : public MainWindowFixture {
  protected:
    // Writes before.ini of `data` as the server list file beside the program, with the
    // replacements made in it and its directory setting pointed at `address`, then starts the
    // program.
    void StartWithAddress(const std::string& address, const std::wstring& data = RefreshData()) {
        replacements.push_back({"@DIRECTORY@", address});
        before = Replaced(ReadFileBytes(data + L"\\before.ini").value_or(""), replacements);
        ASSERT_FALSE(before.empty());
        ASSERT_TRUE(folder.WriteFile(kServerFile, before));
        ASSERT_NO_FATAL_FAILURE(StartProgram());
    }

    // Under a name that the test prefix lets load the network libraries.
    void StartProgram() { Start(std::nullopt, L"zandrel-refresh.exe"); }

    // Right-click on the list, then the menu's second item by its access key. (Arrow keys
    // would count from whichever item the pointer happens to light up as the menu opens
    // under it.)
    void ChooseRefresh() const {
        ASSERT_NE(OpenMenuOnRow(program->ProcessId(), list, 1), nullptr);
        PressKey('U');
        ASSERT_TRUE(WaitUntil([&] { return PopupMenus(program->ProcessId()).empty(); }));
    }

    // Made in the recorded answers and in the server list files.
    Replacements replacements;
    std::unique_ptr<test_support::StandInDirectory> directory;
    // The server list file as the test put it beside the program.
    std::string before;
};

}  // namespace zandrel::e2e
