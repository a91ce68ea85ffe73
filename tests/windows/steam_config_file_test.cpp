#include "steam/steam_config_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/server_catalogue.h"
#include "steam/config_rewrite.h"
#include "steam_test_support.h"
#include "support/held_file.h"

namespace zandrel::steam {
namespace {

using test_support::HeldByAnotherProcess;
using ::testing::ElementsAre;
using testing::FakeLaunchWindow;
using testing::FolderEntries;
using ::testing::IsEmpty;
using testing::ReadBytes;
using testing::ShownMessage;
using testing::TempFolder;
using testing::WriteBytes;

constexpr std::string_view kHongKong = "\xCF\xE3\xB8\xDB";               // 香港
constexpr std::string_view kTokyo = "\xC8\xD5\xB1\xBE\xB6\xAB\xBE\xA9";  // 日本东京

const std::string kOriginal =
    "\"InstallConfigStore\"\r\n{\r\n\t\t\t\t\"CM\"\t\t\"1.2.3.4:27017\"\r\n"
    "\t\t\t\t\tcm9-old.steamserver.net:27017\r\n\t\"other\"\t\"\xCF\xE3\"\r\n}";

const ShownMessage kWriteFailedBox{"\xD0\xB4\xB3\xF6\xCA\xA7\xB0\xDC",
                                   "\xD0\xB4\xB3\xF6\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE\xCA\xA7"
                                   "\xB0\xDC,\xC7\xEB\xD6\xD8\xCA\xD4.",
                                   MessageIcon::kInformation};

class RewriteSteamConfigFile : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(catalogue.LoadText(data::kCatalogueText));
        window.rows = {std::string(kHongKong), std::string(kTokyo)};
        window.selectedRow = 1;
    }
    std::string Expected(std::string_view original, std::string_view region) const {
        return RewriteConfigText(original, data::RegionServers(catalogue, region),
                                 data::RegionCmHost(catalogue, region), data::kCmHostSuffix);
    }

    IniDocument catalogue;
    FakeLaunchWindow window;
    TempFolder folder;
    const std::wstring path = folder / L"config.vdf";
};

TEST_F(RewriteSteamConfigFile, RewritesTheSelectedRegion) {
    ASSERT_TRUE(WriteBytes(path, kOriginal));
    EXPECT_EQ(RewriteSteamConfig(path, catalogue, window), RewriteOutcome::kWritten);
    const auto written = ReadBytes(path);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, Expected(kOriginal, kHongKong));
    EXPECT_NE(written->find("ext1-hkg1.steamserver.net:443"), std::string::npos);
    EXPECT_THAT(window.messages, IsEmpty());
    EXPECT_THAT(FolderEntries(folder.Path()), ElementsAre(L"config.vdf"));
}

TEST_F(RewriteSteamConfigFile, RegionIsReadOnceAtTheStart) {
    ASSERT_TRUE(WriteBytes(path, kOriginal));
    // The catalogue lookups do not reach the window, so the selection is only read once.
    int reads = 0;
    struct CountingWindow : FakeLaunchWindow {
        int* reads;
        int SelectedRegionRow() override {
            ++*reads;
            return 2;
        }
    } counting;
    counting.rows = window.rows;
    counting.reads = &reads;
    EXPECT_EQ(RewriteSteamConfig(path, catalogue, counting), RewriteOutcome::kWritten);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(ReadBytes(path), Expected(kOriginal, kTokyo));
}

TEST_F(RewriteSteamConfigFile, ReadOnlyFileIsRewrittenAndLeftWritable) {
    ASSERT_TRUE(WriteBytes(path, kOriginal));
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(RewriteSteamConfig(path, catalogue, window), RewriteOutcome::kWritten);
    EXPECT_EQ(ReadBytes(path), Expected(kOriginal, kHongKong));
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
    EXPECT_THAT(window.messages, IsEmpty());
}

TEST_F(RewriteSteamConfigFile, MissingFileIsCreatedEmpty) {
    EXPECT_EQ(RewriteSteamConfig(path, catalogue, window), RewriteOutcome::kWritten);
    EXPECT_EQ(ReadBytes(path), std::string());
    EXPECT_THAT(window.messages, IsEmpty());
}

TEST_F(RewriteSteamConfigFile, MissingFolderShowsTheBox) {
    const std::wstring nowhere = folder / L"missing\\config.vdf";
    EXPECT_EQ(RewriteSteamConfig(nowhere, catalogue, window), RewriteOutcome::kWriteFailed);
    EXPECT_THAT(window.messages, ElementsAre(kWriteFailedBox));
    EXPECT_THAT(FolderEntries(folder.Path()), IsEmpty());
}

TEST_F(RewriteSteamConfigFile, FileHeldByAnotherProcessStaysWhole) {
    ASSERT_TRUE(WriteBytes(path, kOriginal));
    std::optional<HeldByAnotherProcess> holder;
    holder.emplace(path, false);
    ASSERT_TRUE(holder->Holding());

    const RewriteOutcome outcome = RewriteSteamConfig(path, catalogue, window);
    EXPECT_NE(outcome, RewriteOutcome::kWritten);
    EXPECT_THAT(window.messages, ElementsAre(kWriteFailedBox));
    holder.reset();  // lets the holder go, so the file can be read again
    EXPECT_EQ(ReadBytes(path), kOriginal);
    EXPECT_THAT(FolderEntries(folder.Path()), ElementsAre(L"config.vdf"));
}

TEST_F(RewriteSteamConfigFile, NoRegionLeavesTheFileUntouched) {
    ASSERT_TRUE(WriteBytes(path, kOriginal));
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    for (int row : {0, 3}) {  // cleared selection; a row the list does not have
        window.selectedRow = row;
        window.messages.clear();
        EXPECT_EQ(RewriteSteamConfig(path, catalogue, window), RewriteOutcome::kNoRegion);
        EXPECT_THAT(window.messages, ElementsAre(kWriteFailedBox));
    }
    EXPECT_EQ(ReadBytes(path), kOriginal);
    EXPECT_NE(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(RewriteSteamConfigFile, FullDiskKeepsTheOldFile) {
    // Run by helpers/full_disk.sh, which mounts a full tmpfs holding a config folder.
    const wchar_t* fullFolder = ::_wgetenv(L"ZANDREL_FULL_DISK_FOLDER");
    if (fullFolder == nullptr) {
        GTEST_SKIP() << "needs the full disk that tests/windows/helpers/full_disk.sh provides";
    }
    std::wstring fullPath = std::wstring(fullFolder) + L"\\config.vdf";
    for (wchar_t& c : fullPath) {
        c = c == L'/' ? L'\\' : c;
    }
    const std::wstring folderPath = fullPath.substr(0, fullPath.rfind(L'\\'));
    const auto before = ReadBytes(fullPath);
    ASSERT_TRUE(before);
    // Not one block is free for the new content, which is longer than the old anyway.
    EXPECT_EQ(RewriteSteamConfig(fullPath, catalogue, window), RewriteOutcome::kWriteFailed);
    EXPECT_THAT(window.messages, ElementsAre(kWriteFailedBox));
    EXPECT_EQ(ReadBytes(fullPath), before);
    EXPECT_THAT(FolderEntries(folderPath), ElementsAre(L"config.vdf"));
}

}  // namespace
}  // namespace zandrel::steam
