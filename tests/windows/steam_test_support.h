#pragma once

// Shared pieces of the tests of the steam routines: temporary folders, the stand-in Steam
// process, a scripted launch window, and (from tests/support) raw file bytes, the stand-in's
// launch record and a guard for the Steam registry key.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/unique_handle.h"
#include "steam/launch_steam.h"
#include "steam/launch_window.h"
#include "support/file_bytes.h"
#include "support/launch_record.h"
#include "support/remove_tree.h"
#include "support/steam_processes.h"
#include "support/steam_registry_guard.h"
#include "support/unendable_process.h"

namespace zandrel::steam::testing {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempFolder {
  public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();
    [[nodiscard]] const std::wstring& Path() const { return path; }
    // Path() + "\" + name.
    [[nodiscard]] std::wstring operator/(std::wstring_view name) const;

  private:
    std::wstring path;
};

// The names in `folder` (files and folders, without "." and ".."), sorted.
std::vector<std::wstring> FolderEntries(const std::wstring& folder);

// How a stand-in is started.
struct StandInOptions {
    // It ends by itself (exit code 3) after this many seconds; 0: after the stand-in's default.
    int lifetimeSeconds = 0;
    // Others may wait for it but not terminate it (this test's own handle still can).
    bool unendable = false;
};

// A running copy of the stand-in program (tests/support/programs/steam_stand_in.cpp).
class StandIn {
  public:
    // Copies the stand-in to `exePath` (when not there yet) and starts it.
    static std::optional<StandIn> Start(const std::wstring& exePath, StandInOptions options = {});
    StandIn(StandIn&&) = default;
    StandIn& operator=(StandIn&&) = default;
    ~StandIn();  // terminates the process if it still runs

    [[nodiscard]] DWORD Id() const { return id; }
    [[nodiscard]] bool Running() const;
    // Waits up to 10 s for the process to end; true when it has.
    bool WaitForEnd() const;
    // The exit code once it has ended; nullopt while it runs.
    [[nodiscard]] std::optional<DWORD> ExitCode() const;

  private:
    StandIn(files::UniqueHandle owned, DWORD processId)
        : process(std::move(owned)), id(processId) {}
    files::UniqueHandle process;
    DWORD id = 0;
};

// Copies the stand-in program to `exePath`.
bool CopyStandIn(const std::wstring& exePath);

// One message box the window was asked to show.
struct ShownMessage {
    std::string title;
    std::string text;
    MessageIcon icon;
    bool operator==(const ShownMessage&) const = default;
};

// A scripted window: rows, a selection and parameters that the test sets (and may change from
// the hooks, as the user would), a record of every message box and step, and a hook run at
// every pump (to act as the user while the launch waits).
class FakeLaunchWindow : public LaunchWindow {
  public:
    void ShowMessage(std::string_view title, std::string_view text, MessageIcon icon) override;
    void PumpPendingEvents() override;
    void ShowLaunchStep(LaunchStep step) override { steps.push_back(step); }

    // What the window shows as chosen now, as the program takes it at the click.
    [[nodiscard]] LaunchChoice Choice() const;

    std::vector<std::string> rows;
    int selectedRow = 0;  // from 1; 0: none
    std::string parameters = "-udp -nofriendsui";
    std::vector<ShownMessage> messages;
    std::vector<LaunchStep> steps;  // every step shown, in order
    std::function<void()> onPump;
    std::function<void()> onMessage;  // run while the box is "open"
    int pumpCount = 0;
};

// Shared with the end-to-end journeys.
using test_support::EndAllSteamProcesses;
using test_support::kSteamKey;
using test_support::LaunchRecord;
using test_support::LaunchRecordBeside;
using test_support::ReadBytes;
using test_support::RemoveTree;
using test_support::SteamRegistryGuard;
using test_support::WaitForLaunchRecords;
using test_support::WriteBytes;

}  // namespace zandrel::steam::testing
