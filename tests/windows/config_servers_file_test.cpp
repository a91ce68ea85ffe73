// The read of Steam's config.vdf for the region it points at, against real files: one that
// Steam holds open, one held without sharing, a folder in its place, files over the limit.
#include "steam/config_servers_file.h"

#include <gtest/gtest.h>

#include <string>

#include "../core/temp_folder.h"
#include "files/whole_file.h"
#include "support/held_file.h"
#include "support/sparse_file.h"

namespace zandrel::steam {
namespace {

using test_support::HeldByAnotherProcess;
using test_support::MakeSparseFile;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

constexpr std::string_view kHongKongConfig =
    "\"InstallConfigStore\"\r\n{\r\n"
    "\t\t\t\t\"CM\"\t\t\"103.28.54.165:27017;103.28.54.181:27019\"\n"
    "\t\t\t\t\text1-hkg1.steamserver.net:443\n}\r\n";

class ConfigServersFile : public ::testing::Test {
  protected:
    ConfigServersFile() { ::CreateDirectoryW(folder.File("config").c_str(), nullptr); }
    [[nodiscard]] std::wstring Config() const { return folder.File("config\\config.vdf"); }
    [[nodiscard]] std::optional<ConfigServers> Read() const {
        return ReadSteamConfigServers(folder.Path().native());
    }

    TempFolder folder;
};

TEST_F(ConfigServersFile, ReadsTheServersAndWritesNothing) {
    WriteBytes(Config(), kHongKongConfig);
    const files::FileStamp before = files::StampOf(Config());
    const std::optional<ConfigServers> servers = Read();
    ASSERT_TRUE(servers.has_value());
    EXPECT_EQ(servers->hosts, std::vector<std::string>{"ext1-hkg1.steamserver.net:443"});
    EXPECT_EQ(servers->cmEntries,
              (std::vector<std::string>{"103.28.54.165:27017", "103.28.54.181:27019"}));
    EXPECT_EQ(ReadBytes(Config()), std::string(kHongKongConfig));
    EXPECT_EQ(files::StampOf(Config()), before);
    EXPECT_EQ(ReadSteamConfigServers(L""), std::nullopt);
}

// Steam holds the file open while it writes it and lets others read: it is read all the same.
// Held without sharing, it cannot be, and nothing is made of it.
TEST_F(ConfigServersFile, HeldByAnotherProcess) {
    WriteBytes(Config(), kHongKongConfig);
    {
        HeldByAnotherProcess steam(Config(), L"read");
        ASSERT_TRUE(steam.Holding());
        EXPECT_TRUE(Read().has_value());
    }
    HeldByAnotherProcess exclusive(Config(), L"none");
    ASSERT_TRUE(exclusive.Holding());
    EXPECT_EQ(Read(), std::nullopt);
}

TEST_F(ConfigServersFile, FoldersMissingAndBinaryFilesGiveNothing) {
    EXPECT_EQ(Read(), std::nullopt);
    ASSERT_TRUE(::CreateDirectoryW(Config().c_str(), nullptr));
    EXPECT_EQ(Read(), std::nullopt);
    ASSERT_TRUE(::RemoveDirectoryW(Config().c_str()));
    WriteBytes(Config(), std::string(kHongKongConfig) + std::string(3, '\0'));
    EXPECT_EQ(Read(), std::nullopt);
}

// Over the rewrite's own limit the file is not read at all, though its text would name Hong
// Kong; at the limit it is read. A sparse file of gigabytes costs only the look at its size.
TEST_F(ConfigServersFile, FileOverTheLimitIsNotRead) {
    std::string text(kHongKongConfig);
    text.resize(static_cast<size_t>(files::kMaxWholeFileBytes), ' ');
    WriteBytes(Config(), text);
    EXPECT_TRUE(Read().has_value());
    text.push_back(' ');
    WriteBytes(Config(), text);
    EXPECT_EQ(Read(), std::nullopt);
    ASSERT_TRUE(MakeSparseFile(Config(), std::uint64_t{5} << 30));
    EXPECT_EQ(Read(), std::nullopt);
}

// The file is read in pieces of 1 MiB: a line cut by a piece's end is read whole.
TEST_F(ConfigServersFile, LineAcrossPiecesIsReadWhole) {
    for (const size_t before : {size_t{1} << 20, (size_t{1} << 20) - 10, (size_t{1} << 20) - 1}) {
        SCOPED_TRACE(before);
        std::string text(before - 1, ' ');
        text.append("\n\t\t\t\t\text1-hkg1.steamserver.net:443\n");
        WriteBytes(Config(), text);
        const std::optional<ConfigServers> servers = Read();
        ASSERT_TRUE(servers.has_value());
        EXPECT_EQ(servers->hosts, std::vector<std::string>{"ext1-hkg1.steamserver.net:443"});
    }
    // A zero byte in the second piece spoils the reading as in the first.
    std::string text(kHongKongConfig);
    text.resize((size_t{1} << 20) + 5, ' ');
    text.push_back('\0');
    WriteBytes(Config(), text);
    EXPECT_EQ(Read(), std::nullopt);
}

}  // namespace
}  // namespace zandrel::steam
