#include "steam/config_rewrite.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/file_bytes.h"
#include "data/server_catalogue.h"

namespace zandrel::steam {
namespace {

// The values every golden file was written for.
constexpr std::string_view kServers = "10.0.0.1:27017;10.0.0.2:27019";
constexpr std::string_view kHost = "cm1-test.steamserver.net:27017";

std::string ReadBytes(const std::string& path) {
    const std::optional<std::string> bytes = test_support::ReadBytes(path);
    EXPECT_TRUE(bytes.has_value()) << "cannot open " << path;
    return bytes.value_or("");
}

std::string Rewrite(std::string_view config) {
    return RewriteConfigText(config, kServers, kHost, data::kCmHostSuffix);
}

struct GoldenCase {
    const char* name;
    // False for the one input whose result is not stable: a text that ends in a lone lead
    // byte gains an LF, which the next reading takes as that byte's second half.
    bool stable = true;
};

class RewriteGolden : public testing::TestWithParam<GoldenCase> {
  protected:
    std::string Input() const { return ReadBytes(Path(".in")); }
    std::string Expected() const { return ReadBytes(Path(".out")); }

  private:
    std::string Path(const char* extension) const {
        return std::string(ZANDREL_TEST_DATA) + "/rewrite/" + GetParam().name + extension;
    }
};

TEST_P(RewriteGolden, MatchesExpectedBytes) {
    EXPECT_EQ(Rewrite(Input()), Expected());
}

TEST_P(RewriteGolden, SecondRunChangesNothing) {
    if (!GetParam().stable) {
        GTEST_SKIP() << "a lone lead byte at the end pairs with the LF added after it";
    }
    const std::string once = Rewrite(Input());
    EXPECT_EQ(Rewrite(once), once);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         RewriteGolden,
                         testing::Values(GoldenCase{"no_match"},
                                         GoldenCase{"empty"},
                                         GoldenCase{"crlf_mix"},
                                         GoldenCase{"several"},
                                         GoldenCase{"both_in_one_line"},
                                         GoldenCase{"case_and_prefix"},
                                         GoldenCase{"indentation"},
                                         GoldenCase{"quoted_host"},
                                         GoldenCase{"empty_lines"},
                                         GoldenCase{"two_lfs_at_end"},
                                         GoldenCase{"no_lf_plain"},
                                         GoldenCase{"no_lf_cm"},
                                         GoldenCase{"trailing_cr_only"},
                                         GoldenCase{"lead_byte_takes_lf"},
                                         GoldenCase{"lead_byte_hides_match"},
                                         GoldenCase{"lead_byte_at_end", false},
                                         GoldenCase{"lead_byte_takes_last_lf"},
                                         GoldenCase{"no_lf_two_byte_end"},
                                         GoldenCase{"two_byte_text"},
                                         GoldenCase{"zero_bytes"}),
                         [](const testing::TestParamInfo<GoldenCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

TEST(RewriteConfigText, MissingValuesLeaveEmptyFields) {
    EXPECT_EQ(RewriteConfigText("\"CM\"\nx.steamserver.net:1\n", "", "", data::kCmHostSuffix),
              "\t\t\t\t\"CM\"\t\t\"\"\n\t\t\t\t\t\n");
}

TEST(RewriteConfigText, EmptySuffixMatchesNoLine) {
    EXPECT_EQ(RewriteConfigText("a\nb\n", kServers, kHost, ""), "a\nb\n");
}

// A suffix with an LF in it is inside a line only where a lead byte takes that LF.
TEST(RewriteConfigText, SuffixWithAnLfMatchesOnlyInsideOneLine) {
    EXPECT_EQ(RewriteConfigText("xa\nb\n", kServers, kHost, "a\nb"), "xa\nb\n");
    EXPECT_EQ(RewriteConfigText("x\x81\nb\ny\n", kServers, kHost, "\x81\nb"),
              "\t\t\t\t\tcm1-test.steamserver.net:27017\ny\n");
}

}  // namespace
}  // namespace zandrel::steam
