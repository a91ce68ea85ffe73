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

DWORD Attributes(const std::string& path) {
    return ::GetFileAttributesA(path.c_str());
}

class FilesWin32 : public ::testing::Test {
  protected:
    TempFolder folder;
};

TEST_F(FilesWin32, ReadWholeFileWhileAnotherHandleWritesToIt) {
    const std::string path = folder.File("config.vdf");
    WriteBytes(path, "");
    UniqueHandle writer(::CreateFileA(path.c_str(), GENERIC_WRITE,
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
    const std::string path = folder.File("locked.vdf");
    WriteBytes(path, "x");
    {
        HeldByAnotherProcess exclusive(path, false);
        ASSERT_TRUE(exclusive.Holding());
        EXPECT_EQ(ReadWholeFile(path), std::nullopt);
    }
    EXPECT_EQ(ReadWholeFile(path), "x");
    EXPECT_EQ(ReadWholeFile(folder.Path().string()), std::nullopt);
    EXPECT_EQ(ReadWholeFile(folder.File("missing")), std::nullopt);
    EXPECT_FALSE(FileExists(folder.Path().string()));
    EXPECT_FALSE(FileExists(folder.File("missing")));
    EXPECT_TRUE(FileExists(path));
}

// A file that another process has open cannot be replaced, whether or not that process
// shares it: the old bytes stay and no temporary file is left behind.
TEST_F(FilesWin32, ReplaceFailsWhileAnotherProcessHoldsTheFile) {
    const std::string path = folder.File("config.vdf");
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
    const std::string path = folder.File("config.vdf");
    WriteBytes(path, "old");
    ASSERT_TRUE(
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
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
    const std::string existing = folder.File("config.vdf");
    WriteBytes(existing, std::string(100000, 'x'));
    ASSERT_TRUE(::SetFileAttributesA(existing.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(ReplaceFileSafely(existing, "short"));
    EXPECT_EQ(ReadBytes(existing), "short");
    EXPECT_EQ(Attributes(existing), DWORD{FILE_ATTRIBUTE_ARCHIVE});

    const std::string created = folder.File("config.vdf.async_1");
    EXPECT_TRUE(ReplaceFileSafely(created, ""));
    EXPECT_EQ(ReadBytes(created), "");
    EXPECT_EQ(Attributes(created), DWORD{FILE_ATTRIBUTE_ARCHIVE});
    EXPECT_EQ(folder.Names(), (Names{"config.vdf", "config.vdf.async_1"}));
}

TEST_F(FilesWin32, ReplaceIntoAMissingFolderOrOntoAFolderFails) {
    EXPECT_FALSE(ReplaceFileSafely(folder.File("missing\\config.vdf"), "x"));
    EXPECT_FALSE(ReplaceFileSafely("", "x"));
    ASSERT_TRUE(::CreateDirectoryA(folder.File("sub").c_str(), nullptr));
    EXPECT_FALSE(ReplaceFileSafely(folder.File("sub"), "x"));
    EXPECT_EQ(folder.Names(), Names{"sub"});
}

// Folder names in code page 936, one of them with a character whose second byte is 5C ("\").
TEST_F(FilesWin32, ReplaceWorksInFoldersWithTwoByteNames) {
    for (const std::string name : {"\xD6\xD0\xCE\xC4", "\x95\\x"}) {
        const std::string sub = folder.Path().string() + "\\" + name;
        ASSERT_TRUE(::CreateDirectoryA(sub.c_str(), nullptr)) << name;
        const std::string path = sub + "\\Steam_parameter.ini";
        WriteBytes(path, "old");
        EXPECT_TRUE(ReplaceFileSafely(path, "new")) << name;
        EXPECT_EQ(ReadWholeFile(path), "new") << name;
        // Only the target is left in the folder.
        WIN32_FIND_DATAA found{};
        UniqueFindHandle search(::FindFirstFileA((sub + "\\*.*").c_str(), &found));
        ASSERT_TRUE(search.Valid());
        Names names;
        do {
            names.emplace_back(found.cFileName);
        } while (::FindNextFileA(search.Get(), &found));
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (Names{".", "..", "Steam_parameter.ini"})) << name;
    }
}

TEST(FilesWin32Program, ExecutablePathNamesThisProgram) {
    const std::string path = ExecutablePath();
    ASSERT_GT(path.size(), 3u);
    EXPECT_EQ(path.substr(1, 2), ":\\") << path;
    const std::string ending = "\\windows_tests.exe";
    ASSERT_GT(path.size(), ending.size());
    EXPECT_EQ(::lstrcmpiA(path.substr(path.size() - ending.size()).c_str(), ending.c_str()), 0)
        << path;
    EXPECT_TRUE(FileExists(path));
}

}  // namespace
}  // namespace zandrel::files
