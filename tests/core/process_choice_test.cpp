#include "steam/process_choice.h"

#include <gtest/gtest.h>

namespace zandrel::steam {
namespace {

constexpr std::uint32_t kOwnSession = 2;
constexpr std::uint32_t kOtherSession = 3;

struct ChoiceCase {
    const char* name;
    std::vector<ProcessEntry> processes;
    std::u16string_view wanted;
    std::optional<std::uint32_t> chosen;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.name;
}

class FirstOfSessionNamedCases : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(FirstOfSessionNamedCases, ChoosesTheFirstOfTheOwnSession) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(FirstOfSessionNamed(c.processes, c.wanted, kOwnSession), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    FirstOfSessionNamedCases,
    ::testing::Values(
        ChoiceCase{"Empty", {}, u"steam.exe", std::nullopt},
        ChoiceCase{"FirstOfTwoInListOrder",
                   {{u"explorer.exe", 4, kOwnSession},
                    {u"steam.exe", 30, kOwnSession},
                    {u"steam.exe", 20, kOwnSession}},
                   u"steam.exe",
                   30u},
        // Fast user switching: another user's client comes first in the list.
        ChoiceCase{"OtherSessionSkipped",
                   {{u"steam.exe", 10, kOtherSession}, {u"Steam.exe", 11, kOwnSession}},
                   u"steam.exe",
                   11u},
        ChoiceCase{"OnlyOtherSession",
                   {{u"steam.exe", 10, kOtherSession}, {u"steam.exe", 12, 0}},
                   u"steam.exe",
                   std::nullopt},
        ChoiceCase{"AsciiLettersFolded", {{u"STEAM.EXE", 7, kOwnSession}}, u"steam.exe", 7u},
        ChoiceCase{"WholeNameOnly",
                   {{u"steam.exe.old", 7, kOwnSession},
                    {u"mysteam.exe", 8, kOwnSession},
                    {u"steam", 9, kOwnSession}},
                   u"steam.exe",
                   std::nullopt},
        // U+FF21 and U+FF41 (full-width A and a) are letters outside A to Z.
        ChoiceCase{"OtherLettersNotFolded",
                   {{u"\uFF21.exe", 7, kOwnSession}},
                   u"\uFF41.exe",
                   std::nullopt},
        // An entry without a name (the idle process; under Wine a process still starting) is
        // nobody's program: not even the empty name finds it.
        ChoiceCase{"NamelessEntryNotSteam", {{u"", 0, kOwnSession}}, u"steam.exe", std::nullopt},
        ChoiceCase{"NamelessEntryNotTheEmptyName",
                   {{u"", 992, kOwnSession}, {u"steam.exe", 5, kOwnSession}},
                   u"",
                   std::nullopt}),
    [](const ::testing::TestParamInfo<ChoiceCase>& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace zandrel::steam
