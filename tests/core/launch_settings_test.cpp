#include "data/launch_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "../support/test_path.h"
#include "temp_folder.h"

namespace zandrel::data {
namespace {

using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::TestPath;
using test_support::WriteBytes;

const std::string kGoldenFolder = std::string(ZANDREL_TEST_DATA) + "/launch_settings/";

TEST(LaunchSettingsPath, IsTheExecutablesFolderAndTheFileName) {
    struct Case {
        std::u8string_view executable, expected;
    };
    // Folder names whose characters take several bytes in code page 936 or UTF-8 (one or three
    // Chinese characters, Latin letters with accents, Japanese) are cut at their own
    // backslashes only.
    const Case cases[] = {
        {u8"C:\\Games\\Zandrel\\zandrel.exe", u8"C:\\Games\\Zandrel\\Steam_parameter.ini"},
        {u8"D:\\zandrel.exe", u8"D:\\Steam_parameter.ini"},
        {u8"\\\\server\\share\\z.exe", u8"\\\\server\\share\\Steam_parameter.ini"},
        // 昞 is 95 5C in code page 936: its second byte is that of a backslash.
        {u8"C:\\a\\昞z.exe", u8"C:\\a\\Steam_parameter.ini"},
        {u8"C:\\昞\\z.exe", u8"C:\\昞\\Steam_parameter.ini"},
        {u8"C:\\中文\\z.exe", u8"C:\\中文\\Steam_parameter.ini"},
        {u8"C:\\中\\z.exe", u8"C:\\中\\Steam_parameter.ini"},
        {u8"C:\\游戏工具\\中文件\\z.exe", u8"C:\\游戏工具\\中文件\\Steam_parameter.ini"},
        {u8"C:\\Café\\z.exe", u8"C:\\Café\\Steam_parameter.ini"},
        {u8"C:\\ゲーム\\z.exe", u8"C:\\ゲーム\\Steam_parameter.ini"},
        {u8"zandrel.exe", u8"\\Steam_parameter.ini"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LaunchSettingsPath(TestPath(c.executable)), TestPath(c.expected))
            << reinterpret_cast<const char*>(c.executable.data());
    }
}

// One start-and-launch: the file (if any) is loaded into a fresh document, the box shows the
// loaded parameters, the launch saves `saved`, and the file must then equal the golden file;
// a later start shows `nextStart`.
struct GoldenCase {
    const char* name;
    bool hasInput;
    std::string_view shown;
    std::string_view saved;
    std::string_view nextStart;
};

const GoldenCase kGoldenCases[] = {
    {"empty_start", false, kDefaultParameters, kDefaultParameters, kDefaultParameters},
    {"emptied_box", true, kDefaultParameters, "", kDefaultParameters},
    {"lower_section", true, kDefaultParameters, kDefaultParameters, kDefaultParameters},
    {"capital_key", true, kDefaultParameters, "-new", "-new"},
    {"spaced_equals", true, kDefaultParameters, "-new", "-new"},
    {"blank_value", true, kDefaultParameters, "-udp", "-udp"},
    {"blanks_in_value", true, "  -x -y", " -a  ", " -a"},
    {"other_sections", true, "-old", "-new", "-new"},
    {"utf8_bom", true, kDefaultParameters, "-new", "-new"},
};

TEST(LaunchSettings, SavesTheGoldenFile) {
    for (const GoldenCase& c : kGoldenCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const files::Path path = folder.File("Steam_parameter.ini");
        if (c.hasInput) {
            std::filesystem::copy_file(kGoldenFolder + c.name + ".in.ini", path);
        }
        const std::optional<std::string> expected = ReadBytes(kGoldenFolder + c.name + ".out.ini");
        ASSERT_TRUE(expected.has_value());

        IniDocument settings;
        EXPECT_EQ(LoadLaunchParameters(settings, path), c.shown);
        EXPECT_TRUE(SaveLaunchParameters(settings, path, c.saved));
        EXPECT_EQ(ReadBytes(path), expected);

        IniDocument nextStart;
        EXPECT_EQ(LoadLaunchParameters(nextStart, path), c.nextStart);
    }
}

TEST(LaunchSettings, LoadingDoesNotBindTheFile) {
    TempFolder folder;
    const files::Path path = folder.File("Steam_parameter.ini");
    std::filesystem::copy_file(kGoldenFolder + "other_sections.in.ini", path);
    {
        IniDocument settings;
        EXPECT_EQ(LoadLaunchParameters(settings, path), "-old");
        EXPECT_TRUE(settings.BoundPath().empty());
        std::filesystem::remove(path);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(LaunchSettings, FailedSaveLeavesTheValueInTheDocument) {
    TempFolder folder;
    IniDocument settings;
    EXPECT_EQ(LoadLaunchParameters(settings, folder.File("missing/Steam_parameter.ini")),
              kDefaultParameters);
    EXPECT_FALSE(SaveLaunchParameters(settings, folder.File("missing/Steam_parameter.ini"), "-x"));
    EXPECT_FALSE(SaveLaunchParameters(settings, files::Path(), "-y"));
    EXPECT_EQ(settings.GetValue(kSettingsSection, kParameterKey), "-y");
    EXPECT_TRUE(folder.Names().empty());
}

constexpr std::string_view kHongKong = "\xCF\xE3\xB8\xDB";  // 香港

// A launch saves the parameters at the click, then [Launch] once the files are rewritten: the
// file then holds both sections; an earlier [Launch] has its values replaced where they stand,
// and every other line of ours stays.
TEST(LaunchSettings, RemembersTheLaunchBesideTheParameters) {
    struct Case {
        const char* name;
        bool hasInput;
        std::string_view parameters;
    };
    for (const Case& c : {Case{"launch_empty_start", false, kDefaultParameters},
                          Case{"launch_replaced", true, "-new"}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const files::Path path = folder.File("Steam_parameter.ini");
        if (c.hasInput) {
            std::filesystem::copy_file(kGoldenFolder + c.name + ".in.ini", path);
        }
        IniDocument settings;
        (void)LoadLaunchParameters(settings, path);
        EXPECT_TRUE(SaveLaunchParameters(settings, path, c.parameters));
        const RememberedLaunch launch{std::string(kHongKong), "2026-12-21 09:30:00"};
        EXPECT_TRUE(SaveRememberedLaunch(settings, path, launch));
        EXPECT_EQ(ReadBytes(path), ReadBytes(kGoldenFolder + c.name + ".out.ini"));

        // The next start reads both back; a reader of the parameters alone sees them as before.
        IniDocument nextStart;
        EXPECT_EQ(LoadLaunchParameters(nextStart, path), c.parameters);
        EXPECT_EQ(StoredLaunch(nextStart), launch);
    }
}

// A save that a message dispatched from inside a walk of the settings asks for, as a click
// that the status line's read of the remembered launch lets through would.
IniDocument* walkedSettings = nullptr;
std::function<bool(IniDocument&)> saveDuringWalk;
std::optional<bool> savedDuringWalk;
void SavingPump() {
    // Once: the save's own walk pumps too.
    if (IniDocument* settings = std::exchange(walkedSettings, nullptr)) {
        savedDuringWalk = saveDuringWalk(*settings);
    }
}

// The document cannot take the new values while it is walked: the save fails as one to an
// unwritable file does, and the file keeps its bytes (not even the old values are written
// again in the document's own form). Once the walk is over the same save goes through.
TEST(LaunchSettings, SaveFromInsideAWalkOfTheSettingsFailsAndWritesNothing) {
    constexpr std::string_view kSingapore = "\xD0\xC2\xBC\xD3\xC6\xC2";  // 新加坡
    const std::string before =
        "[Steam]\nparameter=-old\n[Launch]\nregion=" + std::string(kSingapore) +
        "\ntime=2026-01-02 03:04:05\n";
    const RememberedLaunch stored{std::string(kSingapore), "2026-01-02 03:04:05"};
    struct Case {
        const char* name;
        std::function<bool(IniDocument&, files::PathView)> save;
        std::string_view after;  // the file once the save has gone through
    };
    const Case cases[] = {
        {"parameters",
         [](IniDocument& settings, files::PathView path) {
             return SaveLaunchParameters(settings, path, "-new");
         },
         "[Steam]\r\nparameter=-new\r\n\r\n[Launch]\r\nregion=\xD0\xC2\xBC\xD3\xC6\xC2\r\n"
         "time=2026-01-02 03:04:05\r\n\r\n"},
        {"launch",
         [](IniDocument& settings, files::PathView path) {
             return SaveRememberedLaunch(settings, path,
                                         {std::string(kHongKong), "2026-12-21 09:30:00"});
         },
         "[Steam]\r\nparameter=-old\r\n\r\n[Launch]\r\nregion=\xCF\xE3\xB8\xDB\r\n"
         "time=2026-12-21 09:30:00\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const files::Path path = folder.File("Steam_parameter.ini");
        ASSERT_TRUE(WriteBytes(path, before));
        IniDocument settings(SavingPump);
        ASSERT_EQ(LoadLaunchParameters(settings, path), "-old");

        saveDuringWalk = [&](IniDocument& walked) { return c.save(walked, path); };
        savedDuringWalk.reset();
        walkedSettings = &settings;
        EXPECT_EQ(StoredLaunch(settings), stored);
        EXPECT_EQ(savedDuringWalk, std::optional<bool>(false));
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(settings.GetValue(kSettingsSection, kParameterKey), "-old");
        EXPECT_EQ(StoredLaunch(settings), stored);

        EXPECT_TRUE(c.save(settings, path));
        EXPECT_EQ(ReadBytes(path), std::string(c.after));
    }
}

// The stored keys are outside input: only a region and a calendar time count as a launch.
TEST(LaunchSettings, StoredLaunchTakesOnlyACalendarTime) {
    struct Case {
        std::string_view region;
        std::string_view time;
        bool stored;
    };
    const Case cases[] = {
        {kHongKong, "2026-12-21 09:30:00", true},
        {kHongKong, "2024-02-29 23:59:59", true},
        {kHongKong, "1970-01-01 00:00:00", true},
        {"", "2026-12-21 09:30:00", false},
        {kHongKong, "", false},
        {kHongKong, "2026-02-29 09:30:00", false},
        {kHongKong, "2100-02-29 09:30:00", false},
        {kHongKong, "2026-04-31 09:30:00", false},
        {kHongKong, "2026-00-10 09:30:00", false},
        {kHongKong, "2026-12-00 09:30:00", false},
        {kHongKong, "1969-12-31 23:59:59", false},
        {kHongKong, "0000-02-31 10:00:00", false},
        {kHongKong, "2026-12-21 24:00:00", false},
        {kHongKong, "2026-12-21 09:60:00", false},
        {kHongKong, "2026-12-21 9:30:00", false},
        {kHongKong, "2026-12-21T09:30:00", false},
        {kHongKong, "2026-12-21 09.30:00", false},
        {kHongKong, "2026-12-21 09:30.00", false},
        {kHongKong, "2026-12-21 09:30:000", false},
        {kHongKong, "09:30:00", false},
        {kHongKong, "2026-12-21 09:30", false},
        {kHongKong, "+026-12-21 09:30:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time);
        IniDocument settings;
        ASSERT_TRUE(settings.LoadText("[Launch]\r\nregion=" + std::string(c.region) +
                                      "\r\ntime=" + std::string(c.time) + "\r\n"));
        const std::optional<RememberedLaunch> launch = StoredLaunch(settings);
        EXPECT_EQ(launch.has_value(), c.stored);
        if (launch) {
            EXPECT_EQ(launch->region, c.region);
            EXPECT_EQ(launch->time, c.time);
        }
    }
}

}  // namespace
}  // namespace zandrel::data
