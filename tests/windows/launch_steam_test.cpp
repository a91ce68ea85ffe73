#include "steam/launch_steam.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "data/server_catalogue.h"
#include "steam/local_time.h"
#include "steam/process_tools.h"
#include "steam_test_support.h"
#include "support/held_file.h"
#include "support/launch_memory.h"

namespace zandrel::steam {
namespace {

using test_support::HeldByAnotherProcess;
using ::testing::ElementsAre;
using testing::EndAllSteamProcesses;
using testing::FakeLaunchWindow;
using ::testing::IsEmpty;
using testing::LaunchRecord;
using testing::LaunchRecordBeside;
using testing::ReadBytes;
using testing::ShownMessage;
using testing::StandIn;
using testing::SteamRegistryGuard;
using testing::TempFolder;
using testing::WaitForLaunchRecords;
using testing::WriteBytes;

constexpr std::string_view kHongKong = "\xCF\xE3\xB8\xDB";  // 香港
constexpr std::string_view kMadrid =
    "\xCE\xF7\xB0\xE0\xD1\xC0\xC2\xED\xB5\xC2\xC0\xEF";  // 西班牙马德里

const ShownMessage kBox1{"", "\xC7\xEB\xD1\xA1\xD4\xF1\xD2\xBB\xB8\xF6\xB7\xFE\xCE\xF1\xC6\xF7",
                         MessageIcon::kNone};
const ShownMessage kBox2{"Steam\xC8\xD4\xD4\xDA\xD4\xCB\xD0\xD0",
                         "\xC7\xEB\xCF\xC8\xCD\xCB\xB3\xF6Steam!", MessageIcon::kInformation};
const ShownMessage kBox3{
    "404", "\xCE\xDE\xB7\xA8\xD5\xD2\xB5\xBDSteam\xBF\xCD\xBB\xA7\xB6\xCB\xC2\xB7\xBE\xB6!",
    MessageIcon::kInformation};
const ShownMessage kBox4{"\xD4\xCB\xD0\xD0\xCA\xA7\xB0\xDC",
                         "Steam\xD6\xF7\xBD\xF8\xB3\xCC\xD4\xCB\xD0\xD0\xCA\xA7\xB0\xDC,"
                         "\xC7\xEB\xB3\xA2\xCA\xD4\xCA\xD6\xB6\xAF\xD4\xCB\xD0\xD0!",
                         MessageIcon::kInformation};
const ShownMessage kWriteFailedBox{"\xD0\xB4\xB3\xF6\xCA\xA7\xB0\xDC",
                                   "\xD0\xB4\xB3\xF6\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE\xCA\xA7"
                                   "\xB0\xDC,\xC7\xEB\xD6\xD8\xCA\xD4.",
                                   MessageIcon::kInformation};

const std::string kConfig =
    "\"InstallConfigStore\"\r\n{\r\n\t\t\t\t\"CM\"\t\t\"1.2.3.4:27017\"\r\n"
    "\t\t\t\t\tcm9-old.steamserver.net:27017\r\n}\r\n";
// kConfig rewritten for Hong Kong and for Madrid: the two CM lines replaced (LF only), every
// other line kept with its CR LF.
const std::string kConfigHongKong =
    "\"InstallConfigStore\"\r\n{\r\n\t\t\t\t\"CM\"\t\t\""
    "103.28.54.165:27017;103.28.54.165:27018;103.28.54.165:27019;"
    "103.28.54.181:27017;103.28.54.181:27018;103.28.54.181:27019\"\n"
    "\t\t\t\t\text1-hkg1.steamserver.net:443\n}\r\n";
const std::string kConfigMadrid =
    "\"InstallConfigStore\"\r\n{\r\n\t\t\t\t\"CM\"\t\t\"155.133.246.35:27019\"\n"
    "\t\t\t\t\text1-mad1.steamserver.net:443\n}\r\n";
// The settings file as the launch saves it with the default parameters.
const std::string kSavedDefaultParameters = "[Steam]\r\nparameter=-udp -nofriendsui\r\n\r\n";
// The same once the files are rewritten and the client is about to start: [Launch] holds the
// region and the local time (masked).
const std::string kSavedLaunch = test_support::SettingsAfterLaunch("-udp -nofriendsui", kHongKong);

// Files of the sandbox's config folder: the companions (names containing "config.vdf.async")
// are rewritten; the others, and the file inside a subfolder, are not.
const wchar_t* const kCompanions[] = {L"config.vdf.async", L"x.config.vdf.async.1"};
const wchar_t* const kBystanders[] = {L"CONFIG.VDF.ASYNC.2", L"config.vdf.asyn", L"other.txt",
                                      L"config.vdf.async.d\\inner.config.vdf.async"};

// A Steam installation in a temporary folder, named in the registry with forward slashes
// as the Steam client writes them, a stand-in steam.exe that runs before the click, and the
// window, catalogue and settings of the program.
class LaunchSteamJourney : public ::testing::Test {
  protected:
    void SetUp() override {
        EndAllSteamProcesses();
        ASSERT_TRUE(catalogue.LoadText(data::kCatalogueText));
        window.rows = {std::string(kHongKong), std::string(kMadrid)};
        window.selectedRow = 1;

        ASSERT_TRUE(::CreateDirectoryW(steamFolder.c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW(configFolder.c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW((configFolder + L"\\config.vdf.async.d").c_str(), nullptr));
        ASSERT_TRUE(WriteBytes(configFolder + L"\\config.vdf", kConfig));
        for (const wchar_t* name : kCompanions) {
            ASSERT_TRUE(WriteBytes(configFolder + L"\\" + name, kConfig));
        }
        for (const wchar_t* name : kBystanders) {
            ASSERT_TRUE(WriteBytes(configFolder + L"\\" + name, kConfig));
        }
        ASSERT_TRUE(testing::CopyStandIn(steamFolder + L"\\steam.exe"));
        ASSERT_TRUE(::CreateDirectoryW((sandbox / L"old").c_str(), nullptr));
        running = StandIn::Start(sandbox / L"old\\steam.exe");
        ASSERT_TRUE(running);

        ASSERT_TRUE(registry.Set(L"SteamPath", Slashed(steamFolder)));
        ASSERT_TRUE(registry.Set(L"SteamExe", Slashed(steamFolder + L"\\steam.exe")));
    }
    void TearDown() override {
        running.reset();
        EndAllSteamProcesses();
    }

    static std::wstring Slashed(std::wstring path) {
        std::replace(path.begin(), path.end(), L'\\', L'/');
        return path;
    }
    // A click: the choice is what the window shows at this moment.
    LaunchOutcome Launch() {
        return LaunchSteam(window.Choice(), window, catalogue, settings, settingsPath);
    }
    std::optional<std::string> ConfigFile(const std::wstring& name) const {
        return ReadBytes(configFolder + L"\\" + name);
    }
    // Every config file other than the bystanders holds `expected`.
    void ExpectConfigFiles(const std::string& expected) const {
        EXPECT_EQ(ConfigFile(L"config.vdf"), expected);
        for (const wchar_t* name : kCompanions) {
            EXPECT_EQ(ConfigFile(name), expected) << name;
        }
        for (const wchar_t* name : kBystanders) {
            EXPECT_EQ(ConfigFile(name), kConfig) << name;
        }
    }
    // The SteamExe of the registry in quotation marks, as the command line begins.
    std::wstring QuotedSteamExe() const {
        std::wstring quoted = L"\"";
        quoted.append(Slashed(steamFolder + L"\\steam.exe"));
        quoted.push_back(L'"');
        return quoted;
    }
    std::optional<std::string> SavedSettings() const { return ReadBytes(settingsPath); }

    SteamRegistryGuard registry;
    TempFolder sandbox;
    const std::wstring steamFolder = sandbox / L"Steam";
    const std::wstring configFolder = steamFolder + L"\\config";
    const std::wstring settingsPath = sandbox / L"Steam_parameter.ini";
    // The record of the stand-in that the launch starts.
    const std::wstring record = LaunchRecordBeside(steamFolder + L"\\steam.exe");
    std::optional<StandIn> running;
    FakeLaunchWindow window;
    IniDocument catalogue;
    IniDocument settings;
};

TEST_F(LaunchSteamJourney, StartsTheClientWithTheRewrittenConfiguration) {
    window.parameters = "-tcp  \"-x\"";
    const std::string before = LocalTimeText();
    EXPECT_EQ(Launch(), LaunchOutcome::kStarted);
    const std::string after = LocalTimeText();
    EXPECT_THAT(window.messages, IsEmpty());
    EXPECT_TRUE(running->WaitForEnd());
    ExpectConfigFiles(kConfigHongKong);
    EXPECT_EQ(test_support::WithLaunchTimeMasked(SavedSettings()),
              test_support::SettingsAfterLaunch("-tcp  \"-x\"", kHongKong));
    const std::string stored = test_support::LaunchTimeOf(SavedSettings());
    EXPECT_TRUE(before <= stored && stored <= after) << stored;

    const std::vector<LaunchRecord> started = WaitForLaunchRecords(record);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.front().commandLine, QuotedSteamExe() + L" -tcp  \"-x\"");
    EXPECT_NE(FindProcessId(L"steam.exe"), kNoProcess);
}

// The launch is remembered in the PC's local time, as Steam stamps its log. Its own test entry
// runs it in a zone east of UTC (Wine takes each process's zone from TZ), and gives the zone's
// offset from UTC in minutes: the stored time lies between the UTC clock before and after the
// launch, moved by that offset and written out by the C library.
TEST_F(LaunchSteamJourney, RemembersTheLaunchInLocalTime) {
    const char* offset = std::getenv("ZANDREL_TEST_UTC_OFFSET_MINUTES");
    if (offset == nullptr) {
        GTEST_SKIP() << "runs in the zone that its own test entry sets";
    }
    const std::time_t shift = static_cast<std::time_t>(std::atoi(offset)) * 60;
    auto zoneTime = [shift](std::time_t utc) {
        const std::time_t shifted = utc + shift;
        char text[32] = {};
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::gmtime(&shifted));
        return std::string(text);
    };
    const std::string before = zoneTime(std::time(nullptr));
    EXPECT_EQ(Launch(), LaunchOutcome::kStarted);
    const std::string after = zoneTime(std::time(nullptr));
    EXPECT_TRUE(running->WaitForEnd());
    const std::string stored = test_support::LaunchTimeOf(SavedSettings());
    EXPECT_TRUE(before <= stored && stored <= after)
        << stored << " is not between " << before << " and " << after;
}

// The parameters are the program's text (code page 936); the client sees them in UTF-16,
// whatever the system's code page.
TEST_F(LaunchSteamJourney, ChineseParametersReachTheClientAsTyped) {
    window.parameters = "-language \xBC\xF2\xCC\xE5\xD6\xD0\xCE\xC4 -x";  // 简体中文
    EXPECT_EQ(Launch(), LaunchOutcome::kStarted);
    const std::vector<LaunchRecord> started = WaitForLaunchRecords(record);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.front().commandLine, QuotedSteamExe() + L" -language 简体中文 -x");
}

TEST_F(LaunchSteamJourney, EmptyParametersEndTheCommandLineWithABlank) {
    window.parameters = "";
    EXPECT_EQ(Launch(), LaunchOutcome::kStarted);
    const std::vector<LaunchRecord> started = WaitForLaunchRecords(record);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.front().commandLine, QuotedSteamExe() + L" ");
}

// Another row and other parameters while the launch waits and reads the catalogue: every file
// gets the region of the click, and Steam starts with the parameters saved at the click.
TEST_F(LaunchSteamJourney, ChoiceOfTheClickHoldsWhateverTheWindowShowsLater) {
    window.onPump = [this] {
        window.selectedRow = 2;
        window.parameters = "-changed";
    };
    EXPECT_EQ(Launch(), LaunchOutcome::kStarted);
    EXPECT_GT(window.pumpCount, 0);
    EXPECT_THAT(window.messages, IsEmpty());
    ExpectConfigFiles(kConfigHongKong);
    EXPECT_EQ(test_support::WithLaunchTimeMasked(SavedSettings()), kSavedLaunch);
    const std::vector<LaunchRecord> started = WaitForLaunchRecords(record);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.front().commandLine, QuotedSteamExe() + L" -udp -nofriendsui");
}

TEST_F(LaunchSteamJourney, ClickDuringALaunchIsIgnored) {
    // One click while the first launch waits; without the guard it would run a whole second
    // launch inside the first.
    std::optional<LaunchOutcome> nested;
    bool clicked = false;
    window.onPump = [&] {
        if (!clicked) {
            clicked = true;
            nested = LaunchSteam(window.Choice(), window, catalogue, settings, settingsPath);
        }
    };
    EXPECT_EQ(Launch(), LaunchOutcome::kStarted);
    EXPECT_EQ(nested, LaunchOutcome::kAlreadyLaunching);
    EXPECT_THAT(window.messages, IsEmpty());
    // The guard is gone once the launch has returned.
    window.onPump = nullptr;
    window.selectedRow = 0;
    EXPECT_EQ(Launch(), LaunchOutcome::kNoRegion);
}

// The window is told each step as the launch comes to it, up to the one whose box stops it.
TEST_F(LaunchSteamJourney, StepsUpToWhereTheLaunchEnds) {
    using Steps = std::vector<LaunchStep>;
    const Steps all = {LaunchStep::kClosingSteam, LaunchStep::kRewritingConfig,
                       LaunchStep::kStartingSteam};
    Steps atBox;
    window.onMessage = [&] { atBox = window.steps; };

    window.selectedRow = 0;
    EXPECT_EQ(Launch(), LaunchOutcome::kNoRegion);
    EXPECT_EQ(window.steps, Steps{});

    window.selectedRow = 1;
    registry.Remove(L"SteamPath");
    EXPECT_EQ(Launch(), LaunchOutcome::kNoSteamPath);
    EXPECT_EQ(atBox, Steps{LaunchStep::kClosingSteam});
    EXPECT_EQ(window.steps, Steps{LaunchStep::kClosingSteam});

    window.steps.clear();
    ASSERT_TRUE(registry.Set(L"SteamPath", Slashed(steamFolder)));
    ASSERT_TRUE(registry.Set(L"SteamExe", Slashed(steamFolder + L"\\missing.exe")));
    EXPECT_EQ(Launch(), LaunchOutcome::kStartFailed);
    EXPECT_EQ(atBox, all);

    window.steps.clear();
    ASSERT_TRUE(registry.Set(L"SteamExe", Slashed(steamFolder + L"\\steam.exe")));
    EXPECT_EQ(Launch(), LaunchOutcome::kStarted);
    EXPECT_EQ(window.steps, all);
}

TEST_F(LaunchSteamJourney, Box1NoRegionChangesNothing) {
    window.selectedRow = 0;
    EXPECT_EQ(Launch(), LaunchOutcome::kNoRegion);
    EXPECT_THAT(window.messages, ElementsAre(kBox1));
    EXPECT_TRUE(running->Running());
    EXPECT_EQ(ReadBytes(settingsPath), std::nullopt);
    ExpectConfigFiles(kConfig);
}

TEST_F(LaunchSteamJourney, Box2SteamStillRunning) {
    // Only the first steam.exe of the snapshot is terminated; the second one survives.
    auto second = StandIn::Start(sandbox / L"old\\steam.exe");
    ASSERT_TRUE(second);
    EXPECT_EQ(Launch(), LaunchOutcome::kSteamRunning);
    EXPECT_THAT(window.messages, ElementsAre(kBox2));
    EXPECT_NE(running->Running(), second->Running());
    EXPECT_EQ(SavedSettings(), kSavedDefaultParameters);
    ExpectConfigFiles(kConfig);
}

// A client that does not end at once (here one that may not be terminated and ends by itself
// two seconds later) is waited for: no box, and the launch goes on once it is gone.
TEST_F(LaunchSteamJourney, SteamThatTakesTwoSecondsToEndIsWaitedFor) {
    running.reset();
    running =
        StandIn::Start(sandbox / L"old\\steam.exe", {.lifetimeSeconds = 2, .unendable = true});
    ASSERT_TRUE(running);
    EXPECT_EQ(Launch(), LaunchOutcome::kStarted);
    EXPECT_THAT(window.messages, IsEmpty());
    EXPECT_FALSE(running->Running());
    ExpectConfigFiles(kConfigHongKong);
    EXPECT_FALSE(WaitForLaunchRecords(record).empty());
}

// One that never ends gives box 2 once the wait's limit has passed; nothing is rewritten.
TEST_F(LaunchSteamJourney, Box2SteamThatCannotBeEnded) {
    running.reset();
    running = StandIn::Start(sandbox / L"old\\steam.exe", {.unendable = true});
    ASSERT_TRUE(running);
    EXPECT_EQ(Launch(), LaunchOutcome::kSteamRunning);
    EXPECT_THAT(window.messages, ElementsAre(kBox2));
    EXPECT_TRUE(running->Running());
    EXPECT_EQ(SavedSettings(), kSavedDefaultParameters);
    ExpectConfigFiles(kConfig);
}

TEST_F(LaunchSteamJourney, Box3NoSteamPath) {
    registry.Remove(L"SteamPath");
    EXPECT_EQ(Launch(), LaunchOutcome::kNoSteamPath);
    EXPECT_THAT(window.messages, ElementsAre(kBox3));
    EXPECT_TRUE(running->WaitForEnd());
    EXPECT_EQ(SavedSettings(), kSavedDefaultParameters);
    ExpectConfigFiles(kConfig);
}

TEST_F(LaunchSteamJourney, Box4ClientDoesNotStart) {
    for (const std::wstring& exe : {Slashed(steamFolder + L"\\missing.exe"), std::wstring()}) {
        window.messages.clear();
        ASSERT_TRUE(registry.Set(L"SteamExe", exe));
        EXPECT_EQ(Launch(), LaunchOutcome::kStartFailed) << exe;
        EXPECT_THAT(window.messages, ElementsAre(kBox4));
    }
    EXPECT_TRUE(running->WaitForEnd());
    // The files were rewritten and the start was tried: the launch is remembered.
    EXPECT_EQ(test_support::WithLaunchTimeMasked(SavedSettings()), kSavedLaunch);
    ExpectConfigFiles(kConfigHongKong);
    EXPECT_EQ(ReadBytes(record), std::nullopt);
}

TEST_F(LaunchSteamJourney, SecondClickAfterBox4ListsTheFolderAfresh) {
    ASSERT_TRUE(registry.Set(L"SteamExe", Slashed(steamFolder + L"\\missing.exe")));
    EXPECT_EQ(Launch(), LaunchOutcome::kStartFailed);
    ASSERT_TRUE(::DeleteFileW((configFolder + L"\\x.config.vdf.async.1").c_str()));
    ASSERT_TRUE(WriteBytes(configFolder + L"\\config.vdf.async", kConfig));
    window.selectedRow = 2;
    EXPECT_EQ(Launch(), LaunchOutcome::kStartFailed);
    EXPECT_EQ(ConfigFile(L"config.vdf"), kConfigMadrid);
    EXPECT_EQ(ConfigFile(L"config.vdf.async"), kConfigMadrid);
    EXPECT_EQ(ConfigFile(L"x.config.vdf.async.1"), std::nullopt);
}

TEST_F(LaunchSteamJourney, WriteFailureIsReportedAndTheLaunchGoesOn) {
    // A companion held open without sharing by another process cannot be rewritten.
    const std::wstring held = configFolder + L"\\config.vdf.async";
    std::optional<HeldByAnotherProcess> holder;
    holder.emplace(held, false);
    ASSERT_TRUE(holder->Holding());

    EXPECT_EQ(Launch(), LaunchOutcome::kStarted);
    EXPECT_THAT(window.messages, ElementsAre(kWriteFailedBox));
    holder.reset();
    EXPECT_EQ(ConfigFile(L"config.vdf"), kConfigHongKong);
    EXPECT_EQ(ConfigFile(L"config.vdf.async"), kConfig);
    EXPECT_EQ(ConfigFile(L"x.config.vdf.async.1"), kConfigHongKong);
    EXPECT_FALSE(WaitForLaunchRecords(record).empty());
}

TEST_F(LaunchSteamJourney, MissingConfigFolderGivesOneBoxAndStarts) {
    testing::RemoveTree(configFolder);
    EXPECT_EQ(Launch(), LaunchOutcome::kStarted);
    EXPECT_THAT(window.messages, ElementsAre(kWriteFailedBox));
    EXPECT_FALSE(WaitForLaunchRecords(record).empty());
}

}  // namespace
}  // namespace zandrel::steam
