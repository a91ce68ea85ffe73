// Journeys through the launch button of the real zandrel.exe: a Steam installation in a
// sandbox folder named by the prefix's registry, a stand-in steam.exe that records how it was
// started, real mouse and keyboard input, the message boxes read and closed as a user would,
// and every file compared byte for byte with its golden copy.
#include <windows.h>

#include <commctrl.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "files/unique_handle.h"
#include "launch_sandbox.h"
#include "support/code_page_text.h"
#include "support/held_file.h"
#include "support/launch_memory.h"
#include "support/launch_record.h"
#include "support/steam_processes.h"
#include "support/steam_registry_guard.h"
#include "support/unendable_process.h"
#include "support/unix_link.h"
#include "text/wide_text.h"

namespace zandrel::e2e {
namespace {

using test_support::EndAllSteamProcesses;
using test_support::HeldByAnotherProcess;
using test_support::LaunchRecord;
using test_support::SteamRegistryGuard;
using test_support::WaitForLaunchRecords;

constexpr wchar_t kSettingsFile[] = L"Steam_parameter.ini";
constexpr wchar_t kRecordFile[] = L"launch-record.txt";
constexpr std::string_view kDefaultParameters = "-udp -nofriendsui";
constexpr std::wstring_view kConfig = L"config\\";

// A message box as the user sees it.
struct Box {
    std::wstring title;
    std::wstring text;
    bool hasIcon = false;
};

const Box kNoRegionBox{L"提示：", L"请选择一个服务器", false};
const Box kSteamRunningBox{L"Steam仍在运行", L"请先退出Steam!", true};
const Box kNoSteamPathBox{L"404", L"无法找到Steam客户端路径!", true};
const Box kStartFailedBox{L"运行失败", L"Steam主进程运行失败,请尝试手动运行!", true};
const Box kWriteFailedBox{L"写出失败", L"写出配置文件失败,请重试.", true};

// A row of the region list and the suffix of the golden files written for it.
struct Region {
    int row;
    const wchar_t* name;
    const char* golden;
};

const Region kHongKong{3, L"香港", "hong-kong"};
const Region kTokyo{5, L"日本东京", "tokyo"};

// A file of the sandbox's Steam folder: its bytes come from a golden input; a companion is
// rewritten into "<input>.<region>.vdf", every other file must keep its bytes.
struct SandboxFile {
    const wchar_t* name;  // below the Steam folder
    const char* input;    // stem of the golden input in the data folder
    bool companion;
};

// config.vdf, the companions whose names contain "config.vdf.async", and bystanders: a
// backup whose name lacks the mark and a file inside a subfolder whose name holds it.
const std::vector<SandboxFile> kInstallation = {
    {L"config\\config.vdf", "config-crlf", true},
    {L"config\\config.vdf.async", "config-lf", true},
    {L"config\\something.config.vdf.async.bak", "config-crlf", true},
    {L"config\\config.vdf.bak", "config-lf", false},
    {L"config\\config.vdf.async.d\\config.vdf.async", "config-lf", false},
};
// Windows file names ignore letter case, so "CONFIG.VDF.ASYNC" takes the place of
// "config.vdf.async": only the byte-exact mark makes a companion.
const std::vector<SandboxFile> kUpperCaseCompanionName = {
    {L"config\\config.vdf", "config-crlf", true},
    {L"config\\CONFIG.VDF.ASYNC", "config-lf", false},
    {L"config\\something.config.vdf.async.bak", "config-crlf", true},
    {L"config\\config.vdf.async.d\\config.vdf.async", "config-lf", false},
};

std::wstring Slashed(std::wstring path) {
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return path;
}

std::wstring DataFile(const std::string& name) {
    return WindowsPath(std::string(ZANDREL_E2E_DATA) + "/launch/" + name);
}

std::string Golden(const std::string& name) {
    return ReadFileBytes(DataFile(name)).value_or("<missing golden file " + name + ">");
}

std::string SettingsFor(std::string_view parameters) {
    return "[Steam]\r\nparameter=" + std::string(parameters) + "\r\n\r\n";
}

// The settings file once a launch for `region` has rewritten the files and started the
// client: [Launch] follows, its time masked.
std::string SettingsAfterLaunch(std::string_view parameters, std::wstring_view region) {
    return test_support::SettingsAfterLaunch(parameters, test_support::ToCodePage(936, region));
}

std::optional<std::string> Masked(const std::optional<std::string>& bytes) {
    return test_support::WithLaunchTimeMasked(bytes);
}

// The record of one start of the stand-in; `parameters` are the program's text (code page
// 936), which the client sees in UTF-16.
std::vector<LaunchRecord> RecordFor(const std::wstring& steamExe,
                                    std::string_view parameters,
                                    const std::wstring& workingFolder) {
    return {{L"\"" + steamExe + L"\" " + text::Widen(parameters), workingFolder}};
}

// The ids of the running processes named steam.exe.
std::vector<DWORD> SteamProcesses() {
    std::vector<DWORD> ids;
    const files::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) {
        return ids;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
         more = ::Process32NextW(snapshot.Get(), &entry)) {
        if (::lstrcmpiW(entry.szExeFile, L"steam.exe") == 0) {
            ids.push_back(entry.th32ProcessID);
        }
    }
    return ids;
}

enum class CloseBy { kClick, kEnter };
// How the user starts the launch: a click on the button, Enter in the region list, Enter or
// Space on the button (one Tab from the list), Enter in the parameters box, or a double
// click on the region's row.
enum class LaunchBy {
    kButton,
    kEnterInList,
    kEnterOnButton,
    kSpaceOnButton,
    kEnterInParameters,
    kDoubleClickRow
};

// The launch sandbox with a subfolder of the config folder whose name holds the companion
// mark.
class LaunchJourney : public testing::Test, protected MainWindow, protected LaunchSandbox {
  protected:
    void SetUp() override {
        EndAllSteamProcesses();
        ASSERT_TRUE(Prepare());
        ASSERT_TRUE(steam.CreateFolder(L"config\\config.vdf.async.d"));
    }

    void TearDown() override {
        program.reset();
        clients.clear();
        EndAllSteamProcesses();
    }

    // Writes the files of `files` into the Steam folder and keeps them as the layout that
    // ExpectInstallation checks.
    void Install(const std::vector<SandboxFile>& files) {
        for (const SandboxFile& file : files) {
            ASSERT_TRUE(steam.WriteFile(file.name, Golden(std::string(file.input) + ".vdf")))
                << Narrow(file.name);
        }
        layout = files;
    }

    // Starts a stand-in as the Steam client that already runs.
    void StartRunningClient() {
        std::optional<RunningProgram> client =
            RunningProgram::Start(running.File(L"steam.exe"), running.Path());
        ASSERT_TRUE(client.has_value());
        clients.push_back(std::move(*client));
    }

    // The installation, a running client that the program cannot end (the launch waits its full
    // time for Steam to close, then stops with its box), the window, and Hong Kong selected.
    void StartBesideAnUnendableClient() {
        ASSERT_NO_FATAL_FAILURE(Install(kInstallation));
        ASSERT_NO_FATAL_FAILURE(StartRunningClient());
        ASSERT_TRUE(test_support::DenyTermination(clients.front().Handle()));
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        ASSERT_NO_FATAL_FAILURE(SelectRegion(kHongKong));
    }

    void StartProgram() {
        program = RunningProgram::Start(exe, app.Path());
        ASSERT_TRUE(program.has_value());
        ASSERT_TRUE(Find(program->ProcessId()))
            << "no window captioned ZandrelV1.1 with its controls";
        ASSERT_TRUE(BringToFront(window));
    }

    [[nodiscard]] POINT RowPoint(const Region& region) const {
        return RemoteListView(list).RowCentre(region.row).value_or(POINT{-1, -1});
    }

    void SelectRegion(const Region& region) {
        RemoteListView rows(list);
        ASSERT_EQ(rows.CellText(region.row), region.name);
        Click(list, RowPoint(region));
        ASSERT_TRUE(WaitUntil([&] { return rows.SelectedRow() == region.row; }))
            << "selected: " << rows.SelectedRow();
    }

    // Replaces the text of the parameters box by `parameters`, as typed by the user.
    void TypeParameters(std::wstring_view parameters) {
        Click(edit, ClientCentre(edit));
        PressKey('A', {VK_CONTROL});
        if (parameters.empty()) {
            PressKey(VK_DELETE);
        } else {
            TypeText(parameters);
        }
        ASSERT_TRUE(WaitUntil([&] { return WindowText(edit) == parameters; }))
            << "the box shows: " << Narrow(WindowText(edit));
    }

    void ClickLaunch() { Click(button, ClientCentre(button)); }

    // Selects `region` with the arrow keys in the list, which has the focus from the start.
    void SelectRegionByKeyboard(const Region& region) {
        RemoteListView rows(list);
        ASSERT_EQ(rows.CellText(region.row), region.name);
        ASSERT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == list; }));
        for (int row = 1; row <= region.row; ++row) {
            PressKey(VK_DOWN);
        }
        ASSERT_TRUE(WaitUntil([&] { return rows.SelectedRow() == region.row; }))
            << "selected: " << rows.SelectedRow();
    }

    // Starts the launch; a double click goes to the row of `region`.
    void Launch(LaunchBy launchBy, const Region& region = kHongKong) {
        switch (launchBy) {
            case LaunchBy::kButton:
                ClickLaunch();
                break;
            case LaunchBy::kEnterInList:
                ASSERT_EQ(FocusOfThreadOf(window), list);
                PressKey(VK_RETURN);
                break;
            case LaunchBy::kEnterOnButton:
            case LaunchBy::kSpaceOnButton:
                ASSERT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == list; }));
                PressKey(VK_TAB);
                ASSERT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == button; }))
                    << "Tab did not reach the button";
                PressKey(launchBy == LaunchBy::kEnterOnButton ? VK_RETURN : VK_SPACE);
                break;
            case LaunchBy::kEnterInParameters:
                if (FocusOfThreadOf(window) != edit) {
                    Click(edit, ClientCentre(edit));
                }
                ASSERT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == edit; }));
                PressKey(VK_RETURN);
                break;
            case LaunchBy::kDoubleClickRow:
                DoubleClick(list, RowPoint(region));
                break;
        }
    }

    // Waits for the next message box of the program, closes it and returns what it showed.
    std::optional<Box> CloseNextBox(CloseBy closeBy = CloseBy::kClick) {
        HWND box = WaitForMessageBox(program->ProcessId());
        if (box == nullptr) {
            return std::nullopt;
        }
        const MessageBoxContents contents = ReadMessageBox(box);
        EXPECT_EQ(contents.buttons, std::vector<std::wstring>{L"确认"});
        // Every box stands over the main window, which still exists under it.
        EXPECT_EQ(::GetWindow(box, GW_OWNER), window) << "a box without its window";
        EXPECT_TRUE(::IsWindow(window));
        if (closeBy == CloseBy::kClick) {
            HWND ok = FindChild(box, L"Button");
            EXPECT_NE(ok, nullptr);
            Click(ok, ClientCentre(ok));
        } else {
            EXPECT_TRUE(BringToFront(box));
            PressKey(VK_RETURN);
        }
        EXPECT_TRUE(WaitUntil([box] { return !::IsWindow(box) || !::IsWindowVisible(box); }))
            << "the box stayed open";
        return Box{contents.title, contents.text, contents.hasIcon};
    }

    // Waits until the program ends or shows a box; a box fails the test (and is reported).
    std::optional<DWORD> WaitForEndWithoutBox() {
        HWND box = nullptr;
        WaitUntil([&] {
            const std::vector<HWND> boxes = TopLevelWindows(program->ProcessId(), L"#32770");
            box = boxes.empty() ? nullptr : boxes.front();
            return box != nullptr || !program->IsRunning();
        });
        if (box != nullptr) {
            const MessageBoxContents contents = ReadMessageBox(box);
            ADD_FAILURE() << "a box was shown: " << Narrow(contents.title) << " / "
                          << Narrow(contents.text);
            return std::nullopt;
        }
        return program->WaitForExit(0);
    }

    // After a stop the window is back in its message loop: it answers, and Alt+F4 ends it
    // with exit code 0.
    void ExpectOpenAndResponsive() {
        ASSERT_TRUE(program->IsRunning()) << "the program ended after the box";
        EXPECT_TRUE(TopLevelWindows(program->ProcessId(), L"#32770").empty());
        ASSERT_TRUE(BringToFront(window));
        PressKey(VK_F4, {VK_MENU});
        EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
    }

    // The entries of the record the stand-in of the sandbox wrote, once it holds one.
    std::vector<LaunchRecord> LaunchRecords() const {
        return WaitForLaunchRecords(steam.File(kRecordFile));
    }

    // Every file of the layout holds its golden bytes: the companions those of `region`
    // (nullopt: not rewritten), the others their bytes as installed; and the config folder
    // holds exactly these files (no temporary file left behind).
    void ExpectInstallation(const std::optional<Region>& region) const {
        std::vector<std::wstring> expectedNames{L"config.vdf.async.d"};
        for (const SandboxFile& file : layout) {
            const std::string input = file.input;
            const std::string expected = file.companion && region
                                             ? Golden(input + "." + region->golden + ".vdf")
                                             : Golden(input + ".vdf");
            EXPECT_EQ(steam.ReadFile(file.name), expected) << Narrow(file.name);
            // The files directly in the config folder (its name and a backslash come first).
            const std::wstring_view name = std::wstring_view(file.name).substr(kConfig.size());
            if (name.find(L'\\') == std::wstring_view::npos) {
                expectedNames.emplace_back(name);
            }
        }
        std::vector<std::wstring> names = steam.Names(L"config");
        std::sort(names.begin(), names.end());
        std::sort(expectedNames.begin(), expectedNames.end());
        EXPECT_EQ(names, expectedNames);
        EXPECT_EQ(steam.Names(L"config\\config.vdf.async.d"),
                  std::vector<std::wstring>{L"config.vdf.async"});
    }

    // As ExpectInstallation, but the companion `kept` (held open by another process during the
    // launch) keeps its installed bytes.
    void ExpectInstallationBut(std::wstring_view kept, const Region& region) {
        for (SandboxFile& file : layout) {
            file.companion = file.companion && std::wstring_view(file.name) != kept;
        }
        ExpectInstallation(region);
    }

    const std::wstring steamPath = steam.Path();
    const std::wstring steamExe = steam.File(L"steam.exe");
    std::vector<SandboxFile> layout;
    std::vector<RunningProgram> clients;
    std::optional<RunningProgram> program;
};

// --- Success: the client is started and the program ends.

struct SuccessCase {
    const char* name;
    const std::vector<SandboxFile>* files;
    Region region;
    std::optional<std::wstring_view> typed;  // nullopt: the default parameters stay
    std::string_view parameters;             // what the settings file and command line hold
    bool forwardSlashes;                     // SteamPath and SteamExe written with "/"
    LaunchBy launchBy;                       // with the keyboard: the region too
};

void PrintTo(const SuccessCase& c, std::ostream* out) {
    *out << c.name;
}

class LaunchSuccess : public LaunchJourney, public testing::WithParamInterface<SuccessCase> {};

TEST_P(LaunchSuccess, RewritesTheConfigurationSavesTheParametersAndStartsTheClient) {
    const SuccessCase& c = GetParam();
    const std::wstring path = c.forwardSlashes ? Slashed(steamPath) : steamPath;
    const std::wstring client = c.forwardSlashes ? Slashed(steamExe) : steamExe;
    ASSERT_TRUE(registry.Set(L"SteamPath", path));
    ASSERT_TRUE(registry.Set(L"SteamExe", client));
    ASSERT_NO_FATAL_FAILURE(Install(*c.files));
    ASSERT_NO_FATAL_FAILURE(StartRunningClient());
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    if (c.launchBy == LaunchBy::kEnterInList) {
        ASSERT_NO_FATAL_FAILURE(SelectRegionByKeyboard(c.region));
    } else if (c.launchBy != LaunchBy::kDoubleClickRow) {
        ASSERT_NO_FATAL_FAILURE(SelectRegion(c.region));
    }
    if (c.typed) {
        ASSERT_NO_FATAL_FAILURE(TypeParameters(*c.typed));
    }
    ASSERT_NO_FATAL_FAILURE(Launch(c.launchBy, c.region));

    EXPECT_EQ(WaitForEndWithoutBox(), std::optional<DWORD>(0));
    // The client that ran was terminated (exit code 0 is the program's, not the test's).
    EXPECT_EQ(clients.front().WaitForExit(), std::optional<DWORD>(0));
    ExpectInstallation(c.region);
    EXPECT_EQ(Masked(app.ReadFile(kSettingsFile)),
              SettingsAfterLaunch(c.parameters, c.region.name));
    // Started once, with the registry's SteamExe quoted and the parameters as typed, in the
    // Steam folder. The launch hands the folder over as the registry gives it; the system
    // keeps a process's current folder in its canonical form, with backslashes, so that is
    // what the client sees.
    EXPECT_EQ(LaunchRecords(), RecordFor(client, c.parameters, steamPath));
    EXPECT_EQ(SteamProcesses().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Journeys,
    LaunchSuccess,
    testing::Values(SuccessCase{"DefaultParameters", &kInstallation, kHongKong, std::nullopt,
                                kDefaultParameters, false, LaunchBy::kButton},
                    SuccessCase{"TypedParametersAndForwardSlashes", &kInstallation, kTokyo,
                                L"-tcp -language 简体中文  \"-x y\"",
                                "-tcp -language 简体中文  \"-x y\"", true, LaunchBy::kButton},
                    SuccessCase{"EmptyParameters", &kInstallation, kHongKong, L"", "", false,
                                LaunchBy::kButton},
                    SuccessCase{"UpperCaseNameIsNoCompanion", &kUpperCaseCompanionName, kTokyo,
                                std::nullopt, kDefaultParameters, false, LaunchBy::kButton},
                    SuccessCase{"ArrowsAndEnterInTheList", &kInstallation, kTokyo, std::nullopt,
                                kDefaultParameters, false, LaunchBy::kEnterInList},
                    SuccessCase{"EnterOnTheButton", &kInstallation, kHongKong, std::nullopt,
                                kDefaultParameters, false, LaunchBy::kEnterOnButton},
                    SuccessCase{"SpaceOnTheButton", &kInstallation, kTokyo, std::nullopt,
                                kDefaultParameters, false, LaunchBy::kSpaceOnButton},
                    SuccessCase{"TypedParametersAndEnterInTheirBox", &kInstallation, kTokyo,
                                L"-tcp", "-tcp", false, LaunchBy::kEnterInParameters},
                    SuccessCase{"DoubleClickOnTheRow", &kInstallation, kHongKong, std::nullopt,
                                kDefaultParameters, false, LaunchBy::kDoubleClickRow}),
    [](const testing::TestParamInfo<SuccessCase>& testInfo) { return testInfo.param.name; });

// --- Stops: a box, and the program stays open for the next attempt.

struct StopCase {
    const char* name;
    bool selectRegion;
    int runningClients;  // stand-ins running when the user clicks
    bool removeSteamPath;
    Box box;
    bool settingsWritten;
    int clientsLeft;  // of those, still running after the box
    CloseBy closeBy;
    LaunchBy launchBy;
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class LaunchStop : public LaunchJourney, public testing::WithParamInterface<StopCase> {};

TEST_P(LaunchStop, ShowsItsBoxAndLeavesTheConfigurationAlone) {
    const StopCase& c = GetParam();
    if (c.removeSteamPath) {
        registry.Remove(L"SteamPath");
    }
    ASSERT_NO_FATAL_FAILURE(Install(kInstallation));
    for (int i = 0; i < c.runningClients; ++i) {
        ASSERT_NO_FATAL_FAILURE(StartRunningClient());
    }
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    if (c.selectRegion) {
        ASSERT_NO_FATAL_FAILURE(SelectRegion(kHongKong));
    }
    ASSERT_NO_FATAL_FAILURE(Launch(c.launchBy));

    const std::optional<Box> shown = CloseNextBox(c.closeBy);
    ASSERT_TRUE(shown.has_value()) << "no box";
    EXPECT_EQ(shown->title, c.box.title);
    EXPECT_EQ(shown->text, c.box.text);
    EXPECT_EQ(shown->hasIcon, c.box.hasIcon);

    // A terminated client ends at once; wait for that before counting the survivors.
    const auto left = [this] {
        return std::count_if(clients.begin(), clients.end(),
                             [](const RunningProgram& client) { return client.IsRunning(); });
    };
    EXPECT_TRUE(WaitUntil([&] { return left() == c.clientsLeft; })) << left() << " still run";
    EXPECT_EQ(app.ReadFile(kSettingsFile),
              c.settingsWritten ? std::optional(SettingsFor(kDefaultParameters)) : std::nullopt);
    ExpectInstallation(std::nullopt);
    EXPECT_FALSE(steam.Exists(kRecordFile)) << "a client was started";
    ExpectOpenAndResponsive();
    // Closing the window writes nothing either.
    EXPECT_EQ(app.ReadFile(kSettingsFile),
              c.settingsWritten ? std::optional(SettingsFor(kDefaultParameters)) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes,
    LaunchStop,
    testing::Values(
        StopCase{"NoRegionSelected", false, 1, false, kNoRegionBox, false, 1, CloseBy::kClick,
                 LaunchBy::kButton},
        StopCase{"NoRegionSelectedEnterInTheList", false, 1, false, kNoRegionBox, false, 1,
                 CloseBy::kEnter, LaunchBy::kEnterInList},
        StopCase{"NoRegionSelectedEnterInTheParameters", false, 1, false, kNoRegionBox, false, 1,
                 CloseBy::kEnter, LaunchBy::kEnterInParameters},
        // Only the first steam.exe of the snapshot is terminated; the second one survives.
        StopCase{"SteamStillRunning", true, 2, false, kSteamRunningBox, true, 1, CloseBy::kEnter,
                 LaunchBy::kButton},
        StopCase{"NoSteamPath", true, 1, true, kNoSteamPathBox, true, 0, CloseBy::kClick,
                 LaunchBy::kButton}),
    [](const testing::TestParamInfo<StopCase>& testInfo) { return testInfo.param.name; });

// --- Box 4: the configuration is rewritten, the client does not start.

TEST_F(LaunchJourney, ClientThatDoesNotStartLeavesTheProgramOpenForAnotherTry) {
    ASSERT_TRUE(registry.Set(L"SteamExe", steam.File(L"missing.exe")));
    ASSERT_NO_FATAL_FAILURE(Install(kInstallation));
    ASSERT_NO_FATAL_FAILURE(StartRunningClient());
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(SelectRegion(kHongKong));
    ClickLaunch();

    std::optional<Box> shown = CloseNextBox();
    ASSERT_TRUE(shown.has_value()) << "no box";
    EXPECT_EQ(shown->title, kStartFailedBox.title);
    EXPECT_EQ(shown->text, kStartFailedBox.text);
    EXPECT_TRUE(shown->hasIcon);
    EXPECT_EQ(clients.front().WaitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(Masked(app.ReadFile(kSettingsFile)),
              SettingsAfterLaunch(kDefaultParameters, kHongKong.name));
    ExpectInstallation(kHongKong);
    ASSERT_TRUE(program->IsRunning());

    // The folder is listed afresh at the second click: a companion gone since the first one
    // is not made again, a new one is rewritten.
    ASSERT_TRUE(::DeleteFileW(steam.File(L"config\\something.config.vdf.async.bak").c_str()));
    std::erase_if(layout, [](const SandboxFile& file) {
        return std::wstring_view(file.name) == L"config\\something.config.vdf.async.bak";
    });
    const SandboxFile added{L"config\\new.config.vdf.async", "config-crlf", true};
    ASSERT_TRUE(steam.WriteFile(added.name, Golden("config-crlf.vdf")));
    layout.push_back(added);
    ASSERT_NO_FATAL_FAILURE(SelectRegion(kTokyo));
    ClickLaunch();

    shown = CloseNextBox(CloseBy::kEnter);
    ASSERT_TRUE(shown.has_value()) << "no second box";
    EXPECT_EQ(shown->title, kStartFailedBox.title);
    EXPECT_EQ(shown->text, kStartFailedBox.text);
    ExpectInstallation(kTokyo);
    EXPECT_FALSE(steam.Exists(kRecordFile));
    ExpectOpenAndResponsive();
}

// --- A companion that cannot be written: its box, and the launch goes on.

struct HeldCase {
    const char* name;
    bool shareReadWrite;
};

void PrintTo(const HeldCase& c, std::ostream* out) {
    *out << c.name;
}

class HeldCompanion : public LaunchJourney, public testing::WithParamInterface<HeldCase> {};

TEST_P(HeldCompanion, IsReportedOnceKeptAsItWasAndTheClientStillStarts) {
    ASSERT_NO_FATAL_FAILURE(Install(kInstallation));
    const wchar_t* heldName = L"config\\config.vdf.async";
    std::optional<HeldByAnotherProcess> holder;
    holder.emplace(steam.File(heldName), GetParam().shareReadWrite);
    ASSERT_TRUE(holder->Holding());
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(SelectRegion(kHongKong));
    ClickLaunch();

    const std::optional<Box> shown = CloseNextBox(CloseBy::kEnter);
    ASSERT_TRUE(shown.has_value()) << "no box";
    EXPECT_EQ(shown->title, kWriteFailedBox.title);
    EXPECT_EQ(shown->text, kWriteFailedBox.text);
    EXPECT_TRUE(shown->hasIcon);
    EXPECT_EQ(WaitForEndWithoutBox(), std::optional<DWORD>(0));
    EXPECT_TRUE(holder->Release());

    ExpectInstallationBut(heldName, kHongKong);
    EXPECT_EQ(LaunchRecords(), RecordFor(steamExe, kDefaultParameters, steamPath));
}

INSTANTIATE_TEST_SUITE_P(Holders,
                         HeldCompanion,
                         testing::Values(HeldCase{"WithoutSharing", false},
                                         HeldCase{"SharingReadAndWrite", true}),
                         [](const testing::TestParamInfo<HeldCase>& testInfo) {
                             return testInfo.param.name;
                         });

// --- Files moved to another drive and linked.

// config.vdf and a companion are Unix symbolic links to files of another folder: the launch
// finds the companion, rewrites both targets in their own folder, and both links stay links.
TEST_F(LaunchJourney, LinkedConfigurationFilesHaveTheirTargetsRewritten) {
    ASSERT_NO_FATAL_FAILURE(Install(kInstallation));
    const test_support::LinkFolder moved(steam.Path(), L"moved");
    const test_support::LinkFolder config(steam.Path(), L"config");  // removes the links
    const std::vector<std::string> linked = {"config.vdf", "config.vdf.async"};
    for (const std::string& name : linked) {
        const std::wstring wide = text::Widen(name);
        ASSERT_TRUE(::MoveFileW(config.File(wide).c_str(), moved.File(wide).c_str()));
        ASSERT_TRUE(test_support::MakeUnixSymbolicLink(config.Path(), "../moved/" + name, name));
    }
    ASSERT_NO_FATAL_FAILURE(StartRunningClient());
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(SelectRegion(kHongKong));
    ClickLaunch();

    EXPECT_EQ(WaitForEndWithoutBox(), std::optional<DWORD>(0));
    ExpectInstallation(kHongKong);  // read through the links
    EXPECT_EQ(steam.ReadFile(L"moved\\config.vdf"), Golden("config-crlf.hong-kong.vdf"));
    EXPECT_EQ(steam.ReadFile(L"moved\\config.vdf.async"), Golden("config-lf.hong-kong.vdf"));
    std::vector<std::wstring> names = steam.Names(L"moved");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"config.vdf", L"config.vdf.async"}));
    // Still links: what is written to a target shows through its link.
    for (const std::string& name : linked) {
        const std::wstring wide = text::Widen(name);
        ASSERT_TRUE(steam.WriteFile(L"moved\\" + wide, "through the link"));
        EXPECT_EQ(steam.ReadFile(L"config\\" + wide), "through the link") << name;
    }
    EXPECT_EQ(LaunchRecords(), RecordFor(steamExe, kDefaultParameters, steamPath));
}

// --- Input that arrives while the launch waits.

TEST_F(LaunchJourney, RowClickedDuringTheFirstWaitIsNotTaken) {
    ASSERT_NO_FATAL_FAILURE(Install(kInstallation));
    ASSERT_NO_FATAL_FAILURE(StartRunningClient());
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // One batch: the clicks after the launch click wait in the queue until the launch
    // dispatches them during its first wait, when the list takes no clicks.
    ASSERT_TRUE(InputBatch()
                    .Click(list, RowPoint(kHongKong))
                    .Click(button, ClientCentre(button))
                    .Click(list, RowPoint(kTokyo))
                    .Send());

    EXPECT_EQ(WaitForEndWithoutBox(), std::optional<DWORD>(0));
    ExpectInstallation(kHongKong);
    EXPECT_EQ(LaunchRecords(), RecordFor(steamExe, kDefaultParameters, steamPath));
}

TEST_F(LaunchJourney, ClickOnTheButtonDuringTheLaunchIsIgnored) {
    ASSERT_NO_FATAL_FAILURE(Install(kInstallation));
    ASSERT_NO_FATAL_FAILURE(StartRunningClient());
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(SelectRegion(kHongKong));
    // During the first wait the user tries to type new parameters and clicks again (a little
    // to the side, so that the two clicks are no double click). A second launch run inside the
    // first would save new parameters; the ignored click leaves those of the first click saved,
    // and the command line takes them too.
    const RECT bounds = [this] {
        RECT rect{};
        ::GetClientRect(button, &rect);
        return rect;
    }();
    ASSERT_TRUE(InputBatch()
                    .Click(button, ClientCentre(button))
                    .Click(edit, ClientCentre(edit))
                    .Key('A', {VK_CONTROL})
                    .Text(L"-second")
                    .Click(button, POINT{bounds.right / 4, bounds.bottom / 2})
                    .Send());

    EXPECT_EQ(WaitForEndWithoutBox(), std::optional<DWORD>(0));
    EXPECT_EQ(Masked(app.ReadFile(kSettingsFile)),
              SettingsAfterLaunch(kDefaultParameters, kHongKong.name));
    EXPECT_EQ(LaunchRecords(), RecordFor(steamExe, kDefaultParameters, steamPath));
    EXPECT_EQ(SteamProcesses().size(), 1u);
    ExpectInstallation(kHongKong);
}

// --- A click that brings the window back from another program.

// The click activates the window, whose status line then reads the remembered launch while the
// same click's release waits in the queue: the launch it starts saves that click's choice. A
// config.vdf that names no CM server lets no other read come first.
TEST_F(LaunchJourney, ClickThatActivatesTheWindowSavesTheChoiceOfTheClick) {
    const std::string noServers = "\"InstallConfigStore\"\n{\n}\n";
    ASSERT_TRUE(steam.WriteFile(L"config\\config.vdf", noServers));
    ASSERT_TRUE(app.WriteFile(kSettingsFile,
                              "[Steam]\r\nparameter=-old\r\n\r\n"
                              "[Launch]\r\nregion=新加坡\r\ntime=2026-01-02 03:04:05\r\n\r\n"));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(SelectRegion(kHongKong));
    ASSERT_NO_FATAL_FAILURE(TypeParameters(L"-new"));
    const OtherProgramWindow other;
    ASSERT_TRUE(other.TakeForegroundFrom(window));
    ASSERT_TRUE(InputBatch().Click(button, ClientCentre(button)).Send());

    EXPECT_EQ(WaitForEndWithoutBox(), std::optional<DWORD>(0));
    EXPECT_EQ(Masked(app.ReadFile(kSettingsFile)), SettingsAfterLaunch("-new", kHongKong.name));
    EXPECT_EQ(steam.ReadFile(L"config\\config.vdf"), noServers);
    EXPECT_EQ(LaunchRecords(), RecordFor(steamExe, "-new", steamPath));
}

// --- A launch is the choice of its click: a config.vdf and many large companions, so that the
// rewrite takes a while, and the user's clicks, wheel and typing as soon as the status line
// says that the files are being rewritten.

constexpr int kLargeCompanions = 24;
constexpr size_t kLargeCompanionBytes = size_t{3} << 20;

constexpr wchar_t kClosingSteamText[] = L"正在关闭 Steam…";
constexpr wchar_t kRewritingText[] = L"正在改写配置文件…";
constexpr wchar_t kStartingSteamText[] = L"正在启动 Steam…";

// Lines that no rewrite replaces, some megabytes of them.
std::string Filler() {
    const std::string line = "\t\t\t\t\t\t\"LastPingValue\"\t\t\"24\"\n";
    std::string filler;
    filler.reserve(kLargeCompanionBytes + line.size());
    while (filler.size() < kLargeCompanionBytes) {
        filler += line;
    }
    return filler;
}

std::wstring LargeCompanion(int number) {
    return L"config\\" + std::to_wstring(number) + L".config.vdf.async";
}

// One notch of the mouse wheel towards the user, wherever the pointer is.
bool TurnWheel() {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    input.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
    return ::SendInput(1, &input, sizeof(input)) == 1;
}

// The window text of `window` in one message, so that a text that changes meanwhile is read
// whole (or not at all); empty when the window does not answer.
std::wstring WholeWindowText(HWND window) {
    std::wstring text(1024, L'\0');
    DWORD_PTR copied = 0;
    if (::SendMessageTimeoutW(window, WM_GETTEXT, text.size(),
                              reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                              &copied) == 0) {
        copied = 0;
    }
    text.resize(copied);
    return text;
}

std::string Joined(const std::vector<std::wstring>& texts) {
    std::string joined;
    for (const std::wstring& text : texts) {
        joined += "\n  \"" + Narrow(text) + "\"";
    }
    return joined;
}

class LaunchChoiceJourney : public LaunchJourney {
  protected:
    void SetUp() override {
        LaunchJourney::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_NO_FATAL_FAILURE(Install({{L"config\\config.vdf", "config-crlf", true}}));
        const std::string large = Golden("config-lf.vdf") + Filler();
        for (int number = 1; number <= kLargeCompanions; ++number) {
            ASSERT_TRUE(steam.WriteFile(LargeCompanion(number), large));
        }
        // A client that the program cannot end: the test ends it once the status line says
        // that Steam is being closed, so that step is seen whatever the machine's speed.
        ASSERT_NO_FATAL_FAILURE(StartRunningClient());
        ASSERT_TRUE(test_support::DenyTermination(clients.front().Handle()));
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        ASSERT_NO_FATAL_FAILURE(SelectRegion(kHongKong));
        topRowBefore = ListView_GetTopIndex(list);
    }

    // Launches with Enter in the list, which keeps the focus and the mouse pointer, and plays
    // the user while the status line shows each step: once the files are being rewritten, the
    // arrow and End keys and the wheel in the list, a click on Tokyo's row, a click into the
    // parameters box, Ctrl+A and new text. Returns the status line's texts from the first step
    // on, in order, until the program ends or shows a box.
    std::vector<std::wstring> LaunchAndPlayTheUser() {
        std::vector<std::wstring> shown;
        bool stepsBegun = false;
        bool played = false;
        EXPECT_EQ(ScreenPixel(edit, EmptyPartOfTheBox()), kWhite);
        EXPECT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == list; }));
        PressKey(VK_RETURN);
        const bool ended = WaitUntil(
            [&] {
                if (!program->IsRunning() ||
                    !TopLevelWindows(program->ProcessId(), L"#32770").empty()) {
                    return true;
                }
                const std::wstring text = WholeWindowText(status);
                stepsBegun = stepsBegun || text == kClosingSteamText;
                // An empty text: the window is going, or did not answer in time.
                if (!stepsBegun || text.empty() || !::IsWindow(status) ||
                    (!shown.empty() && shown.back() == text)) {
                    return false;
                }
                shown.push_back(text);
                if (text == kClosingSteamText) {
                    clients.front().Terminate();
                } else if (text == kStartingSteamText) {
                    boxPixelWhileStarting = ScreenPixel(edit, EmptyPartOfTheBox());
                } else if (text == kRewritingText && !played) {
                    played = true;
                    EXPECT_TRUE(InputBatch().Key(VK_DOWN).Key(VK_DOWN).Key(VK_END).Send());
                    EXPECT_TRUE(TurnWheel());
                    EXPECT_TRUE(InputBatch().Click(list, RowPoint(kTokyo)).Send());
                    EXPECT_TRUE(InputBatch()
                                    .Click(edit, ClientCentre(edit))
                                    .Key('A', {VK_CONTROL})
                                    .Text(L"-typed during the launch")
                                    .Send());
                }
                return false;
            },
            120000);
        EXPECT_TRUE(ended) << "the launch did not end";
        EXPECT_TRUE(played) << "the files were not seen being rewritten";
        return shown;
    }

    // config.vdf and every large companion hold Hong Kong's servers and host, and the config
    // folder holds no other file.
    void ExpectHongKongEverywhere() const {
        EXPECT_EQ(steam.ReadFile(L"config\\config.vdf"), Golden("config-crlf.hong-kong.vdf"));
        const std::string filler = Filler();
        const std::string hongKong = Golden("config-lf.hong-kong.vdf") + filler;
        const std::string tokyo = Golden("config-lf.tokyo.vdf") + filler;
        std::vector<std::wstring> expectedNames{L"config.vdf", L"config.vdf.async.d"};
        for (int number = 1; number <= kLargeCompanions; ++number) {
            const std::wstring name = LargeCompanion(number);
            const std::optional<std::string> bytes = steam.ReadFile(name);
            // Compared whole, reported short: the files are megabytes long.
            EXPECT_TRUE(bytes == hongKong) << Narrow(name) << " holds "
                                           << (!bytes            ? "nothing"
                                               : *bytes == tokyo ? "Tokyo's servers"
                                                                 : "other bytes");
            expectedNames.push_back(name.substr(kConfig.size()));
        }
        std::vector<std::wstring> names = steam.Names(L"config");
        std::sort(names.begin(), names.end());
        std::sort(expectedNames.begin(), expectedNames.end());
        EXPECT_EQ(names, expectedNames);
    }

    // A point of the parameters box right of its text.
    [[nodiscard]] POINT EmptyPartOfTheBox() const {
        RECT client{};
        ::GetClientRect(edit, &client);
        return POINT{client.right - 3, client.bottom / 2};
    }

    static constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
    int topRowBefore = 0;
    COLORREF boxPixelWhileStarting = CLR_INVALID;
};

// Every file gets the region of the click, the saved parameters are those on Steam's command
// line, and the status line shows the three steps in order, one after the other.
TEST_F(LaunchChoiceJourney, ClicksAndTypingDuringTheRewriteChangeNothingOfTheLaunch) {
    const std::vector<std::wstring> shown = LaunchAndPlayTheUser();
    EXPECT_EQ(WaitForEndWithoutBox(), std::optional<DWORD>(0));
    const std::vector<std::wstring> steps = {kClosingSteamText, kRewritingText, kStartingSteamText};
    EXPECT_EQ(shown, steps) << "the status line showed:" << Joined(shown);
    // Held still, the box looks as always.
    EXPECT_EQ(boxPixelWhileStarting, kWhite);
    ExpectHongKongEverywhere();
    EXPECT_EQ(Masked(app.ReadFile(kSettingsFile)),
              SettingsAfterLaunch(kDefaultParameters, kHongKong.name));
    EXPECT_EQ(LaunchRecords(), RecordFor(steamExe, kDefaultParameters, steamPath));
}

// The same input on a launch that stops at its last step: while its box is open the window
// still shows the choice of the click, and once it is closed the list and the box take input
// again.
TEST_F(LaunchChoiceJourney, ListAndParametersTakeNoInputUntilTheLaunchHasStopped) {
    ASSERT_TRUE(registry.Set(L"SteamExe", steam.File(L"missing.exe")));
    const std::vector<std::wstring> shown = LaunchAndPlayTheUser();
    HWND box = WaitForMessageBox(program->ProcessId());
    ASSERT_NE(box, nullptr) << "no box";
    EXPECT_EQ(ReadMessageBox(box).title, kStartFailedBox.title);
    EXPECT_EQ(shown,
              (std::vector<std::wstring>{kClosingSteamText, kRewritingText, kStartingSteamText}))
        << "the status line showed:" << Joined(shown);
    EXPECT_EQ(WindowText(status), kStartingSteamText);
    RemoteListView rows(list);
    EXPECT_EQ(rows.SelectedRow(), kHongKong.row);
    EXPECT_EQ(ListView_GetTopIndex(list), topRowBefore) << "the list scrolled";
    EXPECT_EQ(WindowText(edit), text::Widen(kDefaultParameters));
    const std::optional<Box> closed = CloseNextBox();
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(closed->text, kStartFailedBox.text);

    ExpectHongKongEverywhere();
    EXPECT_EQ(Masked(app.ReadFile(kSettingsFile)),
              SettingsAfterLaunch(kDefaultParameters, kHongKong.name));
    EXPECT_FALSE(steam.Exists(kRecordFile)) << "a client was started";
    ASSERT_NO_FATAL_FAILURE(SelectRegion(kTokyo));
    ASSERT_NO_FATAL_FAILURE(TypeParameters(L"-after the launch"));
    ExpectOpenAndResponsive();
}

// --- No menu while the launch runs. A client that cannot be ended keeps the launch in its wait
// for Steam to close, which ends in its box; a menu opened meanwhile would hold the launch in
// the menu's own loop, and its items would run inside the launch.

TEST_F(LaunchJourney, NoMenuOpensWhileTheLaunchWaits) {
    ASSERT_NO_FATAL_FAILURE(StartBesideAnUnendableClient());
    HWND header = ListView_GetHeader(list);
    ASSERT_NE(header, nullptr);
    // Enter in the list keeps the focus there, where the menu keys go.
    ASSERT_NO_FATAL_FAILURE(Launch(LaunchBy::kEnterInList));
    ASSERT_TRUE(WaitUntil([&] { return WindowText(status) == kClosingSteamText; }));

    struct Way {
        const char* name;
        std::function<void()> input;
    };
    const std::vector<Way> ways = {
        {"a right click on the column title",
         [&] { Click(header, ClientCentre(header), MouseButton::kRight); }},
        {"a right click on a row", [&] { Click(list, RowPoint(kTokyo), MouseButton::kRight); }},
        {"the menu key", [] { PressKey(VK_APPS); }},
        {"Shift+F10", [] { PressKey(VK_F10, {VK_SHIFT}); }},
    };
    for (const Way& way : ways) {
        // The driver returns once the program has dispatched the input: a menu it opened is
        // open by then.
        way.input();
        EXPECT_TRUE(PopupMenus(program->ProcessId()).empty()) << way.name << " opened a menu";
        if (!PopupMenus(program->ProcessId()).empty()) {
            PressKey(VK_ESCAPE);
            ASSERT_TRUE(WaitUntil([&] { return PopupMenus(program->ProcessId()).empty(); }));
        }
    }

    // The launch goes on as without the input: its box comes while the line shows its step.
    HWND box = WaitForMessageBox(program->ProcessId());
    ASSERT_NE(box, nullptr) << "the launch did not go on to its box";
    EXPECT_EQ(WindowText(status), kClosingSteamText);
    const std::optional<Box> shown = CloseNextBox();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->title, kSteamRunningBox.title);
    EXPECT_EQ(RemoteListView(list).SelectedRow(), kHongKong.row);
    EXPECT_EQ(app.ReadFile(kSettingsFile), SettingsFor(kDefaultParameters));
    ExpectInstallation(std::nullopt);

    // Once the launch has stopped, the same click opens the menu.
    Click(header, ClientCentre(header), MouseButton::kRight);
    EXPECT_TRUE(WaitUntil([&] { return !PopupMenus(program->ProcessId()).empty(); }));
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return PopupMenus(program->ProcessId()).empty(); }));
    ExpectOpenAndResponsive();
}

// --- A right click opens the menu and leaves the selection as it was: the launch after it takes
// the region the user chose, or none.

struct RightClickCase {
    const char* name;
    std::optional<Region> selected;
};

void PrintTo(const RightClickCase& c, std::ostream* out) {
    *out << c.name;
}

class RightClickBeforeTheLaunch : public LaunchJourney,
                                  public testing::WithParamInterface<RightClickCase> {};

TEST_P(RightClickBeforeTheLaunch, LeavesTheSelectionToTheLaunch) {
    const std::optional<Region>& selected = GetParam().selected;
    ASSERT_NO_FATAL_FAILURE(Install(kInstallation));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    if (selected) {
        ASSERT_NO_FATAL_FAILURE(SelectRegion(*selected));
    }
    ASSERT_NE(OpenMenuOnRow(program->ProcessId(), list, kTokyo.row), nullptr);
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return PopupMenus(program->ProcessId()).empty(); }));
    EXPECT_EQ(RemoteListView(list).SelectedRow(), selected ? selected->row : 0);

    ClickLaunch();
    if (selected) {
        EXPECT_EQ(WaitForEndWithoutBox(), std::optional<DWORD>(0));
        ExpectInstallation(*selected);
        return;
    }
    const std::optional<Box> shown = CloseNextBox();
    ASSERT_TRUE(shown.has_value()) << "no box";
    EXPECT_EQ(shown->text, kNoRegionBox.text);
    ExpectInstallation(std::nullopt);
    ExpectOpenAndResponsive();
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         RightClickBeforeTheLaunch,
                         testing::Values(RightClickCase{"HongKongSelected", kHongKong},
                                         RightClickCase{"NothingSelected", std::nullopt}),
                         [](const testing::TestParamInfo<RightClickCase>& testInfo) {
                             return testInfo.param.name;
                         });

// --- Closing the window while the launch runs: the close waits for the launch's end.

enum class CloseKey { kEsc, kAltF4, kCloseButton };

struct CloseCase {
    const char* name;
    CloseKey key;
};

void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

class CloseDuringLaunch : public LaunchJourney, public testing::WithParamInterface<CloseCase> {
  protected:
    // Adds the close request of this case to `batch`.
    InputBatch& AddClose(InputBatch& batch) const {
        switch (GetParam().key) {
            case CloseKey::kEsc:
                return batch.Key(VK_ESCAPE);
            case CloseKey::kAltF4:
                return batch.Key(VK_F4, {VK_MENU});
            case CloseKey::kCloseButton:
                break;
        }
        return batch.Click(window, CloseButtonCentre());
    }
};

TEST_P(CloseDuringLaunch, DuringTheFirstWaitTheLaunchCompletesAndTheProgramEnds) {
    ASSERT_NO_FATAL_FAILURE(Install(kInstallation));
    ASSERT_NO_FATAL_FAILURE(StartRunningClient());
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(SelectRegion(kHongKong));
    // One batch: the close request waits in the queue until the launch dispatches it.
    InputBatch batch;
    batch.Click(button, ClientCentre(button));
    ASSERT_TRUE(AddClose(batch).Send());

    EXPECT_EQ(WaitForEndWithoutBox(), std::optional<DWORD>(0));
    ExpectInstallation(kHongKong);
    EXPECT_EQ(Masked(app.ReadFile(kSettingsFile)),
              SettingsAfterLaunch(kDefaultParameters, kHongKong.name));
    EXPECT_EQ(LaunchRecords(), RecordFor(steamExe, kDefaultParameters, steamPath));
    EXPECT_EQ(SteamProcesses().size(), 1u);
}

TEST_P(CloseDuringLaunch, AfterAWriteFailureBoxTheLaunchStillCompletes) {
    // The box of a held companion comes between the two waits; the close follows its
    // dismissal and meets the rest of the rewrite and the second wait.
    ASSERT_NO_FATAL_FAILURE(Install(kInstallation));
    const wchar_t* heldName = L"config\\config.vdf.async";
    std::optional<HeldByAnotherProcess> holder;
    holder.emplace(steam.File(heldName), false);
    ASSERT_TRUE(holder->Holding());
    ASSERT_NO_FATAL_FAILURE(StartRunningClient());
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(SelectRegion(kHongKong));
    ClickLaunch();

    HWND box = WaitForMessageBox(program->ProcessId());
    ASSERT_NE(box, nullptr) << "no write-failure box";
    const MessageBoxContents contents = ReadMessageBox(box);
    EXPECT_EQ(contents.title, kWriteFailedBox.title);
    EXPECT_EQ(::GetWindow(box, GW_OWNER), window);
    ASSERT_TRUE(BringToFront(box));
    InputBatch batch;
    batch.Key(VK_RETURN);
    ASSERT_TRUE(AddClose(batch).Send());
    EXPECT_TRUE(WaitUntil([box] { return !::IsWindow(box) || !::IsWindowVisible(box); }))
        << "the box stayed open";

    EXPECT_EQ(WaitForEndWithoutBox(), std::optional<DWORD>(0));
    EXPECT_TRUE(holder->Release());
    ExpectInstallationBut(heldName, kHongKong);
    EXPECT_EQ(LaunchRecords(), RecordFor(steamExe, kDefaultParameters, steamPath));
}

INSTANTIATE_TEST_SUITE_P(Requests,
                         CloseDuringLaunch,
                         testing::Values(CloseCase{"Esc", CloseKey::kEsc},
                                         CloseCase{"AltF4", CloseKey::kAltF4},
                                         CloseCase{"CloseButton", CloseKey::kCloseButton}),
                         [](const testing::TestParamInfo<CloseCase>& testInfo) {
                             return testInfo.param.name;
                         });

TEST_F(LaunchJourney, CloseDuringTheSecondWaitLetsTheClientStart) {
    ASSERT_NO_FATAL_FAILURE(Install(kInstallation));
    ASSERT_NO_FATAL_FAILURE(StartRunningClient());
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(SelectRegion(kHongKong));
    ClickLaunch();
    // config.vdf holds its new bytes before the half-second wait that ends the launch; on a
    // slow machine the program may have ended before the key arrives, with the same outcome.
    const std::string rewritten = Golden("config-crlf.hong-kong.vdf");
    EXPECT_TRUE(WaitUntil([&] { return steam.ReadFile(L"config\\config.vdf") == rewritten; }));
    PressKey(VK_F4, {VK_MENU});

    EXPECT_EQ(WaitForEndWithoutBox(), std::optional<DWORD>(0));
    ExpectInstallation(kHongKong);
    EXPECT_EQ(LaunchRecords(), RecordFor(steamExe, kDefaultParameters, steamPath));
    EXPECT_EQ(SteamProcesses().size(), 1u);
}

TEST_F(LaunchJourney, CloseDuringALaunchThatStopsClosesTheWindowAfterItsBox) {
    // A client that cannot be ended: box 2 once the launch has waited for it.
    ASSERT_NO_FATAL_FAILURE(StartBesideAnUnendableClient());
    ASSERT_TRUE(InputBatch().Click(button, ClientCentre(button)).Key(VK_ESCAPE).Send());

    const std::optional<Box> shown = CloseNextBox(CloseBy::kEnter);
    ASSERT_TRUE(shown.has_value()) << "no box";
    EXPECT_EQ(shown->title, kSteamRunningBox.title);
    EXPECT_EQ(shown->text, kSteamRunningBox.text);
    // The held close now ends the program, as closing the window does.
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
    EXPECT_TRUE(clients.front().IsRunning());
    EXPECT_EQ(app.ReadFile(kSettingsFile), SettingsFor(kDefaultParameters));
    ExpectInstallation(std::nullopt);
    EXPECT_FALSE(steam.Exists(kRecordFile)) << "a client was started";
}

}  // namespace
}  // namespace zandrel::e2e
