// Journeys of the real zandrel.exe on a system whose ANSI code page is not only 936: the Wine
// prefix this runs in has the code page that ZANDREL_CODE_PAGE names (936, 950, 1252 or 65001;
// Wine takes it from the prefix's locale). The program sits in a folder whose name holds one or
// three Chinese characters, an accented letter or Japanese; the Steam folder and a companion
// of config.vdf have Chinese names; the parameters typed are Chinese. Each journey: About runs
// Explorer with the home page, the launch saves the settings file beside the program, rewrites
// the configuration byte for byte and starts the stand-in client with exactly the parameters
// typed, and the next start shows them again.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/https_handler.h"
#include "driver/process_job.h"
#include "support/launch_memory.h"
#include "support/launch_record.h"
#include "support/steam_processes.h"
#include "support/steam_registry_guard.h"

namespace zandrel::e2e {
namespace {

using test_support::LaunchRecord;
using test_support::SteamRegistryGuard;

constexpr wchar_t kHomePage[] = L"" ZANDREL_HOME_PAGE;
constexpr wchar_t kSettingsFile[] = L"Steam_parameter.ini";
constexpr int kHongKongRow = 3;

struct Journey {
    const char* name;
    const wchar_t* programFolder;  // below the scratch folder, made level by level
    const wchar_t* steamFolder;    // likewise
    const wchar_t* companion;      // a companion of config.vdf (its name holds the mark)
    const wchar_t* typed;          // what the user types into the parameters box
    const char* saved;             // the same text in code page 936, as the settings file holds it
};

void PrintTo(const Journey& journey, std::ostream* out) {
    *out << journey.name;
}

// Narrow literals of this file are code page 936 bytes (the e2e tests are compiled so).
const Journey kJourneys[] = {
    {"OneChineseCharacter", L"中", L"中文游戏\\Steam", L"备份config.vdf.async",
     L"-language 简体中文", "-language 简体中文"},
    {"ThreeChineseCharacters", L"加速器", L"蒸汽平台", L"config.vdf.async.旧",
     L"-tcp 繁體中文 \"-x y\"", "-tcp 繁體中文 \"-x y\""},
    {"AccentedFolder", L"Café", L"Café\\Steam", L"config.vdf.async", L"-udp -语言 中文",
     "-udp -语言 中文"},
    {"JapaneseFolder", L"ゲーム", L"スチーム", L"ゲームconfig.vdf.async", L"-language 日本語",
     "-language 日本語"},
};

std::wstring DataFile(const std::string& name) {
    return WindowsPath(std::string(ZANDREL_E2E_DATA) + "/launch/" + name);
}

std::string Golden(const std::string& name) {
    return ReadFileBytes(DataFile(name)).value_or("<missing golden file " + name + ">");
}

std::wstring Slashed(std::wstring path) {
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return path;
}

class CodePageJourney : public testing::TestWithParam<Journey>, protected MainWindow {
  protected:
    void SetUp() override {
        // A prefix without the locale the run asks for would test code page 936 once more.
        const char* expected = std::getenv("ZANDREL_CODE_PAGE");
        ASSERT_NE(expected, nullptr) << "ZANDREL_CODE_PAGE names the prefix's code page";
        ASSERT_EQ(::GetACP(), std::strtoul(expected, nullptr, 10));
        test_support::EndAllSteamProcesses();

        const Journey& journey = GetParam();
        ASSERT_TRUE(MakeFolders(journey.programFolder));
        ASSERT_TRUE(MakeFolders(std::wstring(journey.steamFolder) + L"\\config"));
        programFolder = scratch.File(journey.programFolder);
        steamFolder = scratch.File(journey.steamFolder);
        exe = scratch.CopyIn(WindowsPath(ZANDREL_EXE),
                             std::wstring(journey.programFolder) + L"\\zandrel.exe");
        ASSERT_FALSE(exe.empty());
        steamExe = steamFolder + L"\\steam.exe";
        ASSERT_FALSE(scratch
                         .CopyIn(WindowsPath(ZANDREL_STAND_IN_STEAM_EXE),
                                 std::wstring(journey.steamFolder) + L"\\steam.exe")
                         .empty());
        ASSERT_TRUE(scratch.WriteFile(ConfigFile(L"config.vdf"), Golden("config-crlf.vdf")));
        ASSERT_TRUE(scratch.WriteFile(ConfigFile(journey.companion), Golden("config-lf.vdf")));
        // The Steam client writes its folder with forward slashes.
        ASSERT_TRUE(registry.Set(L"SteamPath", Slashed(steamFolder)));
        ASSERT_TRUE(registry.Set(L"SteamExe", Slashed(steamExe)));

        ASSERT_TRUE(job.Ready()) << "no job object that ends its processes";
        handler =
            InstallRecordingHandler(scratch, WindowsPath(ZANDREL_STAND_IN_STEAM_EXE), handlerGuard);
        ASSERT_FALSE(handler.empty()) << "the https handler could not be replaced";
    }

    void TearDown() override {
        program.reset();
        test_support::EndAllSteamProcesses();
    }

    // Makes every level of `path` below the scratch folder.
    bool MakeFolders(const std::wstring& path) const {
        for (size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
            const std::wstring level = path.substr(0, end);
            if (!scratch.Exists(level) && !scratch.CreateFolder(level)) {
                return false;
            }
            if (end == std::wstring::npos) {
                return true;
            }
        }
    }

    [[nodiscard]] std::wstring ConfigFile(const std::wstring& name) const {
        return std::wstring(GetParam().steamFolder) + L"\\config\\" + name;
    }

    void StartProgram() {
        program = RunningProgram::Start(exe, programFolder);
        ASSERT_TRUE(program.has_value());
        ASSERT_TRUE(job.Add(program->ProcessId()));
        ASSERT_TRUE(Find(program->ProcessId()))
            << "no window captioned ZandrelV1.1 with its controls";
        ASSERT_TRUE(BringToFront(window));
    }

    // Chooses About on the region list and checks that Explorer from the Windows folder ran
    // with the home page and handed it to the https handler.
    void ExpectAboutRunsExplorer() {
        HWND menu = OpenMenuOnRow(program->ProcessId(), list, kHongKongRow);
        ASSERT_NE(menu, nullptr) << "no menu after the right-click";
        // "关于" is the last of the menu's four items.
        ASSERT_TRUE(ChooseMenuItem(program->ProcessId(), menu, 3, kAboutMenuItems,
                                   kAboutMenuSeparatorAbove))
            << "the menu stayed open";
        std::optional<std::string> record;
        ASSERT_TRUE(WaitUntil([&] {
            record =
                scratch.ReadFile(std::wstring(kRecordingHandlerFolder) + L"\\launch-record.txt");
            return record && record->find("\r\nworking folder:") != std::string::npos;
        })) << "the https handler recorded nothing";

        const std::vector<SeenProcess> started = job.Processes(program->ProcessId());
        const std::optional<SeenProcess> explorer = ChildOf(started, program->ProcessId());
        ASSERT_TRUE(explorer.has_value()) << "the program started no process";
        EXPECT_EQ(Lower(explorer->image).rfind(Lower(WindowsFolderFile(L"")), 0), 0u)
            << testing::PrintToString(explorer->image);
        EXPECT_TRUE(Lower(explorer->image).ends_with(L"\\explorer.exe"))
            << testing::PrintToString(explorer->image);
        EXPECT_TRUE(explorer->commandLine.ends_with(std::wstring(L" ") + kHomePage))
            << testing::PrintToString(explorer->commandLine);
        const std::optional<SeenProcess> opened = ChildOf(started, explorer->id);
        ASSERT_TRUE(opened.has_value()) << "Explorer started no process";
        EXPECT_EQ(Lower(opened->image), Lower(handler));
    }

    void SelectHongKong() {
        RemoteListView rows(list);
        ASSERT_EQ(rows.CellText(kHongKongRow), L"香港");
        Click(list, rows.RowCentre(kHongKongRow).value_or(POINT{-1, -1}));
        ASSERT_TRUE(WaitUntil([&] { return rows.SelectedRow() == kHongKongRow; }));
    }

    void TypeParameters(std::wstring_view typed) {
        Click(edit, ClientCentre(edit));
        PressKey('A', {VK_CONTROL});
        TypeText(typed);
        ASSERT_TRUE(WaitUntil([&] { return WindowText(edit) == typed; }))
            << "the box shows: " << testing::PrintToString(WindowText(edit));
    }

    SteamRegistryGuard registry;
    ScratchFolder scratch;
    // After the folder, so that the processes it ends are gone before the folder is removed.
    ProcessJob job;
    std::optional<HttpsHandlerGuard> handlerGuard;
    std::wstring handler;
    std::wstring programFolder;
    std::wstring steamFolder;
    std::wstring exe;
    std::wstring steamExe;
    std::optional<RunningProgram> program;
};

TEST_P(CodePageJourney, AboutLaunchAndTheNextStartWorkWithTheseNames) {
    const Journey& journey = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(ExpectAboutRunsExplorer());

    ASSERT_NO_FATAL_FAILURE(SelectHongKong());
    ASSERT_NO_FATAL_FAILURE(TypeParameters(journey.typed));
    Click(button, ClientCentre(button));
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0)) << "the launch did not end it";

    // The parameters, then the launch: Hong Kong and its time (masked).
    const std::string settings =
        test_support::SettingsAfterLaunch(journey.saved, "\xCF\xE3\xB8\xDB");
    EXPECT_EQ(
        test_support::WithLaunchTimeMasked(ReadFileBytes(programFolder + L"\\" + kSettingsFile)),
        settings);
    EXPECT_EQ(scratch.ReadFile(ConfigFile(L"config.vdf")), Golden("config-crlf.hong-kong.vdf"));
    EXPECT_EQ(scratch.ReadFile(ConfigFile(journey.companion)), Golden("config-lf.hong-kong.vdf"));
    // Nothing else in the config folder: no temporary file left behind.
    std::vector<std::wstring> names =
        scratch.Names(std::wstring(journey.steamFolder) + L"\\config");
    std::sort(names.begin(), names.end());
    std::vector<std::wstring> expectedNames{L"config.vdf", journey.companion};
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(names, expectedNames);
    // SteamExe quoted as the registry gives it, then the parameters exactly as typed; the
    // folder in the system's canonical form.
    const std::vector<LaunchRecord> expectedRecord{
        {L"\"" + Slashed(steamExe) + L"\" " + journey.typed, steamFolder}};
    EXPECT_EQ(test_support::WaitForLaunchRecords(steamFolder + L"\\launch-record.txt"),
              expectedRecord);

    // The next start reads the settings file back; closing it writes nothing.
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    EXPECT_TRUE(WaitUntil([&] { return WindowText(edit) == journey.typed; }))
        << "the box shows: " << testing::PrintToString(WindowText(edit));
    PressKey(VK_F4, {VK_MENU});
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(
        test_support::WithLaunchTimeMasked(ReadFileBytes(programFolder + L"\\" + kSettingsFile)),
        settings);
}

INSTANTIATE_TEST_SUITE_P(Names,
                         CodePageJourney,
                         testing::ValuesIn(kJourneys),
                         [](const testing::TestParamInfo<Journey>& testInfo) {
                             return testInfo.param.name;
                         });

}  // namespace
}  // namespace zandrel::e2e
