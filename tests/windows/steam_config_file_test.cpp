#include "steam/steam_config_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/server_catalogue.h"
#include "files/whole_file.h"
#include "steam_test_support.h"
#include "support/ended_process.h"
#include "support/held_file.h"
#include "support/sparse_file.h"
#include "support/unix_link.h"

namespace zandrel::steam {
namespace {

using test_support::EndedProcessId;
using test_support::HeldByAnotherProcess;
using test_support::LinkFolder;
using test_support::MakeSparseFile;
using test_support::MakeUnixSymbolicLink;
using ::testing::ElementsAre;
using testing::FakeLaunchWindow;
using testing::FolderEntries;
using ::testing::IsEmpty;
using testing::ReadBytes;
using testing::ShownMessage;
using testing::TempFolder;
using ::testing::UnorderedElementsAre;
using testing::WriteBytes;

constexpr std::string_view kHongKong = "\xCF\xE3\xB8\xDB";               // 香港
constexpr std::string_view kTokyo = "\xC8\xD5\xB1\xBE\xB6\xAB\xBE\xA9";  // 日本东京

const std::string kOriginal =
    "\"InstallConfigStore\"\r\n{\r\n\t\t\t\t\"CM\"\t\t\"1.2.3.4:27017\"\r\n"
    "\t\t\t\t\tcm9-old.steamserver.net:27017\r\n\t\"other\"\t\"\xCF\xE3\"\r\n}";

// kOriginal as the rewrite leaves it for each region, spelled out from the catalogue's
// entries: the two matching lines replaced and ended by LF alone, the others kept with their
// CR, the last line given its LF.
const std::string kHongKongText =
    "\"InstallConfigStore\"\r\n{\r\n"
    "\t\t\t\t\"CM\"\t\t\"103.28.54.165:27017;103.28.54.165:27018;103.28.54.165:27019;"
    "103.28.54.181:27017;103.28.54.181:27018;103.28.54.181:27019\"\n"
    "\t\t\t\t\text1-hkg1.steamserver.net:443\n\t\"other\"\t\"\xCF\xE3\"\r\n}\n";
const std::string kTokyoText =
    "\"InstallConfigStore\"\r\n{\r\n"
    "\t\t\t\t\"CM\"\t\t\"45.121.184.20:27017;45.121.184.20:27018;45.121.184.20:27019;"
    "45.121.184.21:27017;45.121.184.21:27018;45.121.184.21:27019\"\n"
    "\t\t\t\t\text1-tyo3.steamserver.net:443\n\t\"other\"\t\"\xCF\xE3\"\r\n}\n";

const ShownMessage kWriteFailedBox{"\xD0\xB4\xB3\xF6\xCA\xA7\xB0\xDC",
                                   "\xD0\xB4\xB3\xF6\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE\xCA\xA7"
                                   "\xB0\xDC,\xC7\xEB\xD6\xD8\xCA\xD4.",
                                   MessageIcon::kInformation};

class RewriteSteamConfigFile : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(catalogue.LoadText(data::kCatalogueText)); }
    // Rewrites the file at `target` with the server list and CM host of the catalogue's region
    // `name` (empty ones for a name it does not hold), as the launch hands them down.
    RewriteOutcome RewriteFor(const std::wstring& target, std::string_view name) {
        return RewriteSteamConfig(target, data::RegionServers(catalogue, name),
                                  data::RegionCmHost(catalogue, name), window);
    }
    IniDocument catalogue;
    std::string region{kHongKong};
    FakeLaunchWindow window;
    TempFolder folder;
    const std::wstring path = folder / L"config.vdf";
};

TEST_F(RewriteSteamConfigFile, RewritesTheSelectedRegion) {
    ASSERT_TRUE(WriteBytes(path, kOriginal));
    EXPECT_EQ(RewriteFor(path, region), RewriteOutcome::kWritten);
    const auto written = ReadBytes(path);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, kHongKongText);
    EXPECT_THAT(window.messages, IsEmpty());
    EXPECT_THAT(FolderEntries(folder.Path()), ElementsAre(L"config.vdf"));
}

TEST_F(RewriteSteamConfigFile, RewritesTheRegionItIsGiven) {
    ASSERT_TRUE(WriteBytes(path, kOriginal));
    EXPECT_EQ(RewriteFor(path, kTokyo), RewriteOutcome::kWritten);
    EXPECT_EQ(ReadBytes(path), kTokyoText);
    EXPECT_THAT(window.messages, IsEmpty());
}

TEST_F(RewriteSteamConfigFile, ReadOnlyFileIsRewrittenAndLeftWritable) {
    ASSERT_TRUE(WriteBytes(path, kOriginal));
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(RewriteFor(path, region), RewriteOutcome::kWritten);
    EXPECT_EQ(ReadBytes(path), kHongKongText);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
    EXPECT_THAT(window.messages, IsEmpty());
}

// A protected file whose replace fails keeps its attributes as well as its bytes.
TEST_F(RewriteSteamConfigFile, ReadOnlyFileThatCannotBeReplacedStaysReadOnly) {
    ASSERT_TRUE(WriteBytes(path, kOriginal));
    ASSERT_TRUE(
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    const DWORD before = ::GetFileAttributesW(path.c_str());
    {
        HeldByAnotherProcess holder(path, true);
        ASSERT_TRUE(holder.Holding());
        EXPECT_EQ(RewriteFor(path, region), RewriteOutcome::kWriteFailed);
    }
    EXPECT_THAT(window.messages, ElementsAre(kWriteFailedBox));
    EXPECT_EQ(::GetFileAttributesW(path.c_str()), before);
    EXPECT_EQ(ReadBytes(path), kOriginal);
    EXPECT_THAT(FolderEntries(folder.Path()), ElementsAre(L"config.vdf"));
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Too large to hold twice in a 32-bit process: refused before it is read, with the box, and
// the file keeps every byte and its time.
TEST_F(RewriteSteamConfigFile, FileOverTheSizeLimitShowsTheBoxAndStaysAsItWas) {
    const std::uint64_t size = 1536ULL << 20;  // 1.5 GB
    ASSERT_TRUE(MakeSparseFile(path, size));
    WIN32_FILE_ATTRIBUTE_DATA before{};
    ASSERT_TRUE(::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &before));
    EXPECT_EQ(RewriteFor(path, region), RewriteOutcome::kReadFailed);
    EXPECT_THAT(window.messages, ElementsAre(kWriteFailedBox));
    WIN32_FILE_ATTRIBUTE_DATA after{};
    ASSERT_TRUE(::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &after));
    EXPECT_EQ((std::uint64_t{after.nFileSizeHigh} << 32) | after.nFileSizeLow, size);
    EXPECT_EQ(::CompareFileTime(&after.ftLastWriteTime, &before.ftLastWriteTime), 0);
    EXPECT_EQ(after.dwFileAttributes, before.dwFileAttributes);
    // The bytes at both ends are as they were: "head", then the zeros.
    files::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file.Valid());
    for (const std::uint64_t at : {std::uint64_t{0}, size - 8}) {
        char bytes[8] = {};
        DWORD got = 0;
        LARGE_INTEGER position{};
        position.QuadPart = static_cast<LONGLONG>(at);
        ASSERT_TRUE(::SetFilePointerEx(file.Get(), position, nullptr, FILE_BEGIN));
        ASSERT_TRUE(::ReadFile(file.Get(), bytes, sizeof bytes, &got, nullptr));
        EXPECT_EQ(std::string(bytes, got),
                  at == 0 ? std::string("head\0\0\0\0", 8) : std::string(8, '\0'));
    }
    EXPECT_THAT(FolderEntries(folder.Path()), ElementsAre(L"config.vdf"));
}

// A file within the limit whose rewrite needs more memory than a 32-bit process has: every
// line is a "CM" line, which grows thirty-fold. The file stays byte for byte, with the box.
TEST_F(RewriteSteamConfigFile, RewriteThatRunsOutOfMemoryShowsTheBoxAndKeepsTheFile) {
    std::string lines;
    const std::string line = "\"CM\"\n";
    const size_t count = (files::kMaxWholeFileBytes - 4096) / line.size();
    lines.reserve(count * line.size());
    for (size_t i = 0; i < count; ++i) {
        lines.append(line);
    }
    ASSERT_TRUE(WriteBytes(path, lines));
    EXPECT_EQ(RewriteFor(path, region), RewriteOutcome::kWriteFailed);
    EXPECT_THAT(window.messages, ElementsAre(kWriteFailedBox));
    EXPECT_TRUE(ReadBytes(path) == lines) << "the file changed";
    EXPECT_THAT(FolderEntries(folder.Path()), ElementsAre(L"config.vdf"));
}

// config.vdf or a companion moved to another drive and linked: the target is rewritten in its
// own folder and the link stays, which a write through the target's own path then shows.
TEST_F(RewriteSteamConfigFile, LinkedFileHasItsTargetRewrittenAndStaysALink) {
    const LinkFolder links(folder.Path(), L"links");
    ASSERT_TRUE(::CreateDirectoryW(links.File(L"moved").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(links.File(L"config").c_str(), nullptr));
    for (const std::string name : {"config.vdf", "config.vdf.async"}) {
        SCOPED_TRACE(name);
        const std::wstring target = links.File(L"moved\\" + files::AsciiPath(name));
        const std::wstring link = links.File(L"config\\" + files::AsciiPath(name));
        ASSERT_TRUE(WriteBytes(target, kOriginal));
        ASSERT_TRUE(MakeUnixSymbolicLink(links.File(L"config"), "../moved/" + name, name));
        EXPECT_EQ(RewriteFor(link, region), RewriteOutcome::kWritten);
        EXPECT_EQ(ReadBytes(target), kHongKongText);
        ASSERT_TRUE(WriteBytes(target, "through the link"));
        EXPECT_EQ(ReadBytes(link), "through the link") << "the link was replaced by a file";
    }
    EXPECT_THAT(window.messages, IsEmpty());
    EXPECT_THAT(FolderEntries(links.File(L"moved")),
                ElementsAre(L"config.vdf", L"config.vdf.async"));
    EXPECT_THAT(FolderEntries(links.File(L"config")),
                ElementsAre(L"config.vdf", L"config.vdf.async"));
}

TEST_F(RewriteSteamConfigFile, LinkWhoseTargetIsMissingShowsTheBoxAndStays) {
    const LinkFolder links(folder.Path(), L"links");
    ASSERT_TRUE(links.LinkToMovedFile("config.vdf", kOriginal));
    ASSERT_TRUE(::MoveFileW(links.File(L"moved").c_str(), links.File(L"unplugged").c_str()));
    EXPECT_NE(RewriteFor(links.File(L"config.vdf"), region), RewriteOutcome::kWritten);
    EXPECT_THAT(window.messages, ElementsAre(kWriteFailedBox));
    ASSERT_TRUE(::MoveFileW(links.File(L"unplugged").c_str(), links.File(L"moved").c_str()));
    EXPECT_EQ(ReadBytes(links.File(L"config.vdf")), kOriginal);
    EXPECT_THAT(FolderEntries(links.Path()), ElementsAre(L"config.vdf", L"moved"));
}

// The temporary files a killed launch left go before the file is written; a running
// writer's file and look-alikes stay.
TEST_F(RewriteSteamConfigFile, LeftoversOfAnEndedLaunchAreRemovedFirst) {
    const DWORD ended = EndedProcessId();
    ASSERT_NE(ended, 0u);
    const std::wstring dead = L"~zdl" + std::to_wstring(ended) + L"-1.tmp";
    const std::wstring live = L"~zdl" + std::to_wstring(::GetCurrentProcessId()) + L"-1.tmp";
    const std::wstring alike = L"~zdl" + std::to_wstring(ended) + L"-1.tmp.old";
    ASSERT_TRUE(WriteBytes(path, kOriginal));
    for (const std::wstring& name : {dead, live, alike}) {
        ASSERT_TRUE(WriteBytes(folder / name, "partial"));
    }
    EXPECT_EQ(RewriteFor(path, region), RewriteOutcome::kWritten);
    EXPECT_EQ(ReadBytes(path), kHongKongText);
    EXPECT_THAT(FolderEntries(folder.Path()), UnorderedElementsAre(L"config.vdf", live, alike));
    EXPECT_EQ(ReadBytes(folder / live), "partial");
}

TEST_F(RewriteSteamConfigFile, MissingFileIsCreatedEmpty) {
    EXPECT_EQ(RewriteFor(path, region), RewriteOutcome::kWritten);
    EXPECT_EQ(ReadBytes(path), std::string());
    EXPECT_THAT(window.messages, IsEmpty());
}

TEST_F(RewriteSteamConfigFile, MissingFolderShowsTheBox) {
    const std::wstring nowhere = folder / L"missing\\config.vdf";
    EXPECT_EQ(RewriteFor(nowhere, region), RewriteOutcome::kWriteFailed);
    EXPECT_THAT(window.messages, ElementsAre(kWriteFailedBox));
    EXPECT_THAT(FolderEntries(folder.Path()), IsEmpty());
}

TEST_F(RewriteSteamConfigFile, FileHeldByAnotherProcessStaysWhole) {
    ASSERT_TRUE(WriteBytes(path, kOriginal));
    std::optional<HeldByAnotherProcess> holder;
    holder.emplace(path, false);
    ASSERT_TRUE(holder->Holding());

    const RewriteOutcome outcome = RewriteFor(path, region);
    EXPECT_NE(outcome, RewriteOutcome::kWritten);
    EXPECT_THAT(window.messages, ElementsAre(kWriteFailedBox));
    holder.reset();  // lets the holder go, so the file can be read again
    EXPECT_EQ(ReadBytes(path), kOriginal);
    EXPECT_THAT(FolderEntries(folder.Path()), ElementsAre(L"config.vdf"));
}

TEST_F(RewriteSteamConfigFile, NoRegionLeavesTheFileUntouched) {
    ASSERT_TRUE(WriteBytes(path, kOriginal));
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    // No name; a name the catalogue does not hold.
    for (std::string_view name : {std::string_view(), std::string_view("\xCF\xE3")}) {
        window.messages.clear();
        EXPECT_EQ(RewriteFor(path, name), RewriteOutcome::kNoRegion);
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
    EXPECT_EQ(RewriteFor(fullPath, region), RewriteOutcome::kWriteFailed);
    EXPECT_THAT(window.messages, ElementsAre(kWriteFailedBox));
    EXPECT_EQ(ReadBytes(fullPath), before);
    EXPECT_THAT(FolderEntries(folderPath), ElementsAre(L"config.vdf"));
}

}  // namespace
}  // namespace zandrel::steam
