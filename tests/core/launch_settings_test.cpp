#include "data/launch_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "temp_folder.h"

namespace zandrel::data {
namespace {

using test_support::ReadBytes;
using test_support::TempFolder;

const std::string kGoldenFolder = std::string(ZANDREL_TEST_DATA) + "/launch_settings/";

TEST(LaunchSettingsPath, IsTheExecutablesFolderAndTheFileName) {
    struct Case {
        std::string_view executable, expected;
    };
    const Case cases[] = {
        {"C:\\Games\\Zandrel\\zandrel.exe", "C:\\Games\\Zandrel\\Steam_parameter.ini"},
        {"D:\\zandrel.exe", "D:\\Steam_parameter.ini"},
        {"\\\\server\\share\\z.exe", "\\\\server\\share\\Steam_parameter.ini"},
        // 95 5C is one character whose second byte looks like a backslash.
        {"C:\\a\\\x95\\z.exe", "C:\\a\\Steam_parameter.ini"},
        {"C:\\\xD6\xD0\xCE\xC4\\z.exe", "C:\\\xD6\xD0\xCE\xC4\\Steam_parameter.ini"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LaunchSettingsPath(c.executable), c.expected) << c.executable;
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
        const std::string path = folder.File("Steam_parameter.ini");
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
    const std::string path = folder.File("Steam_parameter.ini");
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
    EXPECT_FALSE(SaveLaunchParameters(settings, "", "-y"));
    EXPECT_EQ(settings.GetValue(kSettingsSection, kParameterKey), "-y");
    EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace zandrel::data
