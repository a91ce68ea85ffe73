// The whole-file routines against the real Win32 API, with files that other processes hold
// open, read-only files and missing folders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/temp_folder.h"
#include "files/unique_handle.h"
#include "files/whole_file.h"
#include "ini/ini_document.h"
#include "support/held_file.h"

namespace zandrel::files {
namespace {

using test_support::HeldByAnotherProcess;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;
using Names = std::vector<std::string>;

DWORD Attributes(const Path& path) {
    return ::GetFileAttributesW(path.c_str());
}

class FilesWin32 : public ::testing::Test {
  protected:
    TempFolder folder;
};

TEST_F(FilesWin32, ReadWholeFileWhileAnotherHandleWritesToIt) {
    const Path path = folder.File("config.vdf");
    WriteBytes(path, "");
    UniqueHandle writer(::CreateFileW(path.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer.Valid());
    const std::string bytes = "\"CM\"\t\"1.2.3.4:27017\"\r\n\xD6\xD0";
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(writer.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                            nullptr));
    EXPECT_EQ(ReadWholeFile(path), bytes);

    WriteBytes(folder.File("other.vdf"), bytes);
    HeldByAnotherProcess sharing(folder.File("other.vdf"), true);
    ASSERT_TRUE(sharing.Holding());
    EXPECT_EQ(ReadWholeFile(folder.File("other.vdf")), bytes);
}

TEST_F(FilesWin32, ReadWholeFileFailsOnAFileHeldWithoutSharingAndOnFolders) {
    const Path path = folder.File("locked.vdf");
    WriteBytes(path, "x");
    {
        HeldByAnotherProcess exclusive(path, false);
        ASSERT_TRUE(exclusive.Holding());
        EXPECT_EQ(ReadWholeFile(path), std::nullopt);
    }
    EXPECT_EQ(ReadWholeFile(path), "x");
    EXPECT_EQ(ReadWholeFile(folder.Path().native()), std::nullopt);
    EXPECT_EQ(ReadWholeFile(folder.File("missing")), std::nullopt);
    EXPECT_FALSE(FileExists(folder.Path().native()));
    EXPECT_FALSE(FileExists(folder.File("missing")));
    EXPECT_TRUE(FileExists(path));
}

// A file that another process has open cannot be replaced, whether or not that process
// shares it: the old bytes stay and no temporary file is left behind.
TEST_F(FilesWin32, ReplaceFailsWhileAnotherProcessHoldsTheFile) {
    const Path path = folder.File("config.vdf");
    const std::string old = "\"CM\"\t\"old\"\r\n";
    for (bool shareReadWrite : {false, true}) {
        SCOPED_TRACE(shareReadWrite ? "held sharing read and write" : "held without sharing");
        WriteBytes(path, old);
        HeldByAnotherProcess holder(path, shareReadWrite);
        ASSERT_TRUE(holder.Holding());
        EXPECT_FALSE(ReplaceFileSafely(path, "new bytes"));
        IniDocument doc;
        ASSERT_TRUE(doc.SetValue("Steam", "parameter", "-x"));
        EXPECT_FALSE(doc.SaveFile(path));
        ASSERT_TRUE(holder.Release());
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(folder.Names(), Names{"config.vdf"});
        // Once the other process let go, the same replace goes through.
        EXPECT_TRUE(ReplaceFileSafely(path, "new bytes"));
        EXPECT_EQ(ReadBytes(path), "new bytes");
        EXPECT_EQ(folder.Names(), Names{"config.vdf"});
    }
}

TEST_F(FilesWin32, ReplaceFailsOnAReadOnlyFileUntilItsAttributesAreReset) {
    const Path path = folder.File("config.vdf");
    WriteBytes(path, "old");
    ASSERT_TRUE(
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    const DWORD before = Attributes(path);
    // Wine lets a rename replace a read-only file; the save must refuse it as Windows does.
    EXPECT_FALSE(ReplaceFileSafely(path, "new"));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(Attributes(path), before);
    EXPECT_EQ(folder.Names(), Names{"config.vdf"});

    EXPECT_TRUE(SetArchiveAttributeOnly(path));
    EXPECT_EQ(Attributes(path), DWORD{FILE_ATTRIBUTE_ARCHIVE});
    EXPECT_TRUE(ReplaceFileSafely(path, "new"));
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_FALSE(SetArchiveAttributeOnly(folder.File("missing")));
}

TEST_F(FilesWin32, ReplacedAndNewFilesHaveOnlyTheArchiveAttribute) {
    const Path existing = folder.File("config.vdf");
    WriteBytes(existing, std::string(100000, 'x'));
    ASSERT_TRUE(::SetFileAttributesW(existing.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(ReplaceFileSafely(existing, "short"));
    EXPECT_EQ(ReadBytes(existing), "short");
    EXPECT_EQ(Attributes(existing), DWORD{FILE_ATTRIBUTE_ARCHIVE});

    const Path created = folder.File("config.vdf.async_1");
    EXPECT_TRUE(ReplaceFileSafely(created, ""));
    EXPECT_EQ(ReadBytes(created), "");
    EXPECT_EQ(Attributes(created), DWORD{FILE_ATTRIBUTE_ARCHIVE});
    EXPECT_EQ(folder.Names(), (Names{"config.vdf", "config.vdf.async_1"}));
}

TEST_F(FilesWin32, ReplaceIntoAMissingFolderOrOntoAFolderFails) {
    EXPECT_FALSE(ReplaceFileSafely(folder.File("missing\\config.vdf"), "x"));
    EXPECT_FALSE(ReplaceFileSafely(Path(), "x"));
    ASSERT_TRUE(::CreateDirectoryW(folder.File("sub").c_str(), nullptr));
    EXPECT_FALSE(ReplaceFileSafely(folder.File("sub"), "x"));
    EXPECT_EQ(folder.Names(), Names{"sub"});
}

// Folder names with characters of several bytes in code page 936 and UTF-8: one whose second
// byte in code page 936 is 5C ("\\"), one and three Chinese characters, an accent, Japanese.
TEST_F(FilesWin32, ReplaceWorksInFoldersWithNamesBeyondAscii) {
    for (const std::wstring name : {L"中文", L"昞x", L"中", L"游戏工", L"Café", L"ゲーム"}) {
        const Path sub = folder.Path().native() + L"\\" + name;
        ASSERT_TRUE(::CreateDirectoryW(sub.c_str(), nullptr)) << name;
        const Path path = sub + L"\\Steam_parameter.ini";
        WriteBytes(path, "old");
        EXPECT_TRUE(ReplaceFileSafely(path, "new")) << name;
        EXPECT_EQ(ReadWholeFile(path), "new") << name;
        // Only the target is left in the folder.
        WIN32_FIND_DATAW found{};
        UniqueFindHandle search(::FindFirstFileW((sub + L"\\*.*").c_str(), &found));
        ASSERT_TRUE(search.Valid());
        std::vector<std::wstring> names;
        do {
            names.emplace_back(found.cFileName);
        } while (::FindNextFileW(search.Get(), &found));
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::wstring>{L".", L"..", L"Steam_parameter.ini"})) << name;
    }
}

TEST(FilesWin32Program, ExecutablePathNamesThisProgram) {
    const Path path = ExecutablePath();
    ASSERT_GT(path.size(), 3u);
    EXPECT_EQ(path.substr(1, 2), L":\\") << path;
    const Path ending = L"\\windows_tests.exe";
    ASSERT_GT(path.size(), ending.size());
    EXPECT_EQ(::lstrcmpiW(path.substr(path.size() - ending.size()).c_str(), ending.c_str()), 0)
        << path;
    EXPECT_TRUE(FileExists(path));
}

}  // namespace
}  // namespace zandrel::files
