// The whole-file routines against the real Win32 API, with files that other processes hold
// open, read-only files and missing folders.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../core/temp_folder.h"
#include "files/leftover_files.h"
#include "files/unique_handle.h"
#include "files/whole_file.h"
#include "ini/ini_document.h"
#include "support/ended_process.h"
#include "support/held_file.h"
#include "support/sparse_file.h"
#include "support/unix_link.h"

namespace zandrel::files {

void PrintTo(const FileStamp& stamp, std::ostream* out) {
    *out << "{exists " << stamp.exists << ", size " << stamp.size << ", changed " << std::hex
         << stamp.changed << std::dec << "}";
}

namespace {

using test_support::EndedProcessId;
using test_support::HeldByAnotherProcess;
using test_support::LinkFolder;
using test_support::MakeSparseFile;
using test_support::MakeUnixSymbolicLink;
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

// An editor that saves by renaming a new file over the old one holds the new file open for
// deleting right after the rename: a read at that moment still gets the whole file.
TEST_F(FilesWin32, ReadWholeFileWhileAnotherHandleHoldsItForDeleting) {
    const Path path = folder.File("Steam_servers.ini");
    WriteBytes(path, "[Server]\r\n");
    UniqueHandle renamer(::CreateFileW(path.c_str(), DELETE | SYNCHRONIZE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(renamer.Valid());
    EXPECT_EQ(ReadWholeFile(path), "[Server]\r\n");
    EXPECT_EQ(ReadFileUpTo(path, 64 * 1024).bytes, "[Server]\r\n");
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

// Wine lets a rename replace a read-only file; the save must refuse it as Windows does,
// unless protected files are to be replaced.
TEST_F(FilesWin32, ProtectedFileIsRefusedOrReplacedAsAsked) {
    const Path path = folder.File("config.vdf");
    for (DWORD protection : {DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN},
                             DWORD{FILE_ATTRIBUTE_SYSTEM}, DWORD{FILE_ATTRIBUTE_HIDDEN}}) {
        SCOPED_TRACE(protection);
        WriteBytes(path, "old");
        ASSERT_TRUE(::SetFileAttributesW(path.c_str(), protection));
        const DWORD before = Attributes(path);
        EXPECT_FALSE(ReplaceFileSafely(path, "new"));
        EXPECT_EQ(ReadBytes(path), "old");
        EXPECT_EQ(Attributes(path), before);
        EXPECT_EQ(folder.Names(), Names{"config.vdf"});

        EXPECT_TRUE(ReplaceFileSafely(path, "new", ProtectedTarget::kReplace));
        EXPECT_EQ(ReadBytes(path), "new");
        EXPECT_EQ(Attributes(path), DWORD{FILE_ATTRIBUTE_ARCHIVE});
        EXPECT_EQ(folder.Names(), Names{"config.vdf"});
    }
}

// A protected file that cannot be replaced (another process holds it) keeps its bytes and
// its attributes: nothing is changed before the replace is sure to be tried.
TEST_F(FilesWin32, ProtectedFileThatCannotBeReplacedKeepsItsAttributes) {
    const Path path = folder.File("config.vdf");
    for (bool shareReadWrite : {false, true}) {
        SCOPED_TRACE(shareReadWrite ? "held sharing read and write" : "held without sharing");
        WriteBytes(path, "old");
        ASSERT_TRUE(::SetFileAttributesW(
            path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
        const DWORD before = Attributes(path);
        {
            HeldByAnotherProcess holder(path, shareReadWrite);
            ASSERT_TRUE(holder.Holding());
            EXPECT_FALSE(ReplaceFileSafely(path, "new", ProtectedTarget::kReplace));
            EXPECT_EQ(Attributes(path), before);
        }
        EXPECT_EQ(ReadBytes(path), "old");
        EXPECT_EQ(Attributes(path), before);
        EXPECT_EQ(folder.Names(), Names{"config.vdf"});
        ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    }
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

// The limit is checked before anything is allocated, on the whole 64-bit size: a file of
// 4 GiB and a few bytes is no small file.
TEST_F(FilesWin32, ReadWholeFileRefusesFilesOverTheLimit) {
    struct Case {
        const char* what;
        std::uint64_t size;
        bool read;
    };
    const Case cases[] = {
        {"exactly the limit", kMaxWholeFileBytes, true},
        {"one byte over", kMaxWholeFileBytes + 1, false},
        {"1.5 GB", 1536ULL << 20, false},
        {"4 GiB and 16 bytes", (4ULL << 30) + 16, false},
    };
    const Path path = folder.File("config.vdf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeSparseFile(path, c.size));
        const std::optional<std::string> read = ReadWholeFile(path);
        ASSERT_EQ(read.has_value(), c.read);
        if (read) {
            EXPECT_EQ(read->size(), c.size);
            EXPECT_EQ(read->substr(0, 5), std::string("head\0", 5));
        }
    }
}

// A file with a limit of its own is sized before it is read: one over the limit, however
// large and however sparse, is too large (not unreadable) and costs no read of its bytes.
TEST_F(FilesWin32, ReadFileUpToTellsTooLargeFromUnreadable) {
    constexpr std::uint64_t kLimit = 64 * 1024;
    struct Case {
        const char* what;
        std::uint64_t size;
        ReadStatus status;
    };
    const Case cases[] = {
        {"exactly the limit", kLimit, ReadStatus::kRead},
        {"one byte over", kLimit + 1, ReadStatus::kTooLarge},
        {"70 MB, past the whole-file limit too", 70ULL << 20, ReadStatus::kTooLarge},
        {"4 GiB and 16 bytes", (4ULL << 30) + 16, ReadStatus::kTooLarge},
    };
    const Path path = folder.File("Steam_servers.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeSparseFile(path, c.size));
        const LimitedRead read = ReadFileUpTo(path, kLimit);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.bytes.size(), c.status == ReadStatus::kRead ? c.size : 0);
    }
    EXPECT_EQ(ReadFileUpTo(folder.File("missing.ini"), kLimit).status, ReadStatus::kUnreadable);
    EXPECT_EQ(ReadFileUpTo(folder.Path().native(), kLimit).status, ReadStatus::kUnreadable);
}

// Sets the time of last change of the file at `path` to `time`, through the file's own path.
bool SetWriteTime(const Path& path, FILETIME time) {
    UniqueHandle file(
        ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    return file.Valid() && ::SetFileTime(file.Get(), nullptr, nullptr, &time);
}

std::uint64_t Changed(FILETIME time) {
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

// The stamp tells a changed file from the one looked at before, without reading it: its size
// and its time of last change, both halves of that time to its 100 ns.
TEST_F(FilesWin32, StampOfChangesWithTheFileAndNotWithoutIt) {
    const Path path = folder.File("Steam_servers.ini");
    EXPECT_FALSE(StampOf(path).exists);
    EXPECT_FALSE(StampOf(folder.Path().native()).exists);
    ASSERT_TRUE(ReplaceFileSafely(path, "[Server]\r\n"));
    const FileStamp first = StampOf(path);
    EXPECT_TRUE(first.exists);
    EXPECT_EQ(first.size, 10u);
    EXPECT_EQ(StampOf(path), first);
    ASSERT_TRUE(ReplaceFileSafely(path, "[Server]\r\nA=1\r\n"));
    EXPECT_EQ(StampOf(path).size, 15u);
    // Each time differs from the one before in one half only; the size stays.
    const FILETIME times[] = {{0x89ABCDEF, 0x01DB5A3C},
                              {0x89ABCDF0, 0x01DB5A3C},
                              {0x89ABCDF0, 0x01DB5A3D},
                              {0x00000000, 0x01DB5A3D},
                              {0xFFFFFFFF, 0x01DB5A3D}};
    for (const FILETIME& time : times) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << time.dwHighDateTime << ':' << time.dwLowDateTime);
        ASSERT_TRUE(SetWriteTime(path, time));
        EXPECT_EQ(StampOf(path), (FileStamp{true, 15, Changed(time)}));
    }
}

// A file that another process holds without sharing has its stamp all the same (its read
// then fails and tells so), and is not taken for a missing file.
TEST_F(FilesWin32, StampOfAFileHeldWithoutSharing) {
    const Path path = folder.File("Steam_servers.ini");
    WriteBytes(path, "[Server]\r\n");
    const FILETIME time{0x12345678, 0x01DB5A3C};
    ASSERT_TRUE(SetWriteTime(path, time));
    HeldByAnotherProcess exclusive(path, false);
    ASSERT_TRUE(exclusive.Holding());
    EXPECT_EQ(StampOf(path), (FileStamp{true, 10, Changed(time)}));
    EXPECT_EQ(ReadFileUpTo(path, 64 * 1024).status, ReadStatus::kUnreadable);
}

// Through a symbolic link the stamp is that of the file read, the link's final target: an
// edit of the target through its own path shows in the stamp of the link. (Wine shows a Unix
// link as its target's file to every call and cannot make a Windows one, so here this holds
// for a look at the path's own attributes too; on Windows only the opened file's stamp does.)
TEST_F(FilesWin32, StampOfALinkIsThatOfItsTarget) {
    const LinkFolder links(folder.Path().native(), L"links");
    ASSERT_TRUE(links.LinkToMovedFile("Steam_servers.ini", "[Server]\r\n"));
    const Path target = links.File(L"moved\\Steam_servers.ini");
    ASSERT_TRUE(MakeUnixSymbolicLink(links.Path(), "Steam_servers.ini", "chained.ini"));
    const FILETIME before{0x89ABCDEF, 0x01DB5A3C};
    const FILETIME after{0x89ABCDF0, 0x01DB5A3C};
    ASSERT_TRUE(SetWriteTime(target, before));
    for (const char* name : {"Steam_servers.ini", "chained.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(StampOf(links.File(AsciiPath(name))), (FileStamp{true, 10, Changed(before)}));
    }
    WriteBytes(target, "[Server]\r\nA=1\r\n");
    ASSERT_TRUE(SetWriteTime(target, after));
    for (const char* name : {"Steam_servers.ini", "chained.ini"}) {
        SCOPED_TRACE(name);
        const Path link = links.File(AsciiPath(name));
        EXPECT_EQ(StampOf(link), (FileStamp{true, 15, Changed(after)}));
        EXPECT_EQ(ReadFileUpTo(link, 64 * 1024).bytes, "[Server]\r\nA=1\r\n");
    }
}

// Users who move Steam's data to another drive leave a link in its place: the link's target
// is replaced in its own folder and the link stays a link, which a later write through the
// target's own path shows.
TEST_F(FilesWin32, ReplaceThroughASymbolicLinkRewritesItsTargetAndKeepsTheLink) {
    const LinkFolder links(folder.Path().native(), L"links");
    ASSERT_TRUE(::CreateDirectoryW(links.File(L"moved").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(links.File(L"steam").c_str(), nullptr));
    const Path target = links.File(L"moved\\config.vdf");
    WriteBytes(target, "old");
    ASSERT_TRUE(MakeUnixSymbolicLink(links.File(L"steam"), "../moved/config.vdf", "config.vdf"));
    // A link to a link: the chain is followed to its end.
    ASSERT_TRUE(MakeUnixSymbolicLink(links.File(L"steam"), "config.vdf", "chained.vdf"));
    for (const char* name : {"config.vdf", "chained.vdf"}) {
        SCOPED_TRACE(name);
        const Path link = links.File(L"steam\\") + AsciiPath(name);
        ASSERT_EQ(ReadWholeFile(link), "old");
        EXPECT_TRUE(ReplaceFileSafely(link, "new"));
        EXPECT_EQ(ReadWholeFile(target), "new");
        WriteBytes(target, "old");
        EXPECT_EQ(ReadWholeFile(link), "old") << "the link was replaced by a file";
        EXPECT_EQ(TempFolder::NamesIn(links.File(L"moved")), Names{"config.vdf"});
        EXPECT_EQ(TempFolder::NamesIn(links.File(L"steam")), (Names{"chained.vdf", "config.vdf"}));
    }
}

TEST_F(FilesWin32, ReplaceThroughALinkWhoseTargetIsMissingFailsAndLeavesIt) {
    const LinkFolder links(folder.Path().native(), L"links");
    ASSERT_TRUE(links.LinkToMovedFile("config.vdf", "target"));
    // The target's folder goes away (a drive not plugged in): the link's target is missing.
    ASSERT_TRUE(::MoveFileW(links.File(L"moved").c_str(), links.File(L"away").c_str()));
    const Path link = links.File(L"config.vdf");
    EXPECT_FALSE(ReplaceFileSafely(link, "new"));
    EXPECT_FALSE(ReplaceFileSafely(link, "new", ProtectedTarget::kReplace));
    EXPECT_FALSE(FileExists(link));
    // The link is still there: once its target is back, it shows it.
    ASSERT_TRUE(::MoveFileW(links.File(L"away").c_str(), links.File(L"moved").c_str()));
    EXPECT_EQ(ReadWholeFile(link), "target");
    EXPECT_EQ(TempFolder::NamesIn(links.Path()), (Names{"config.vdf", "moved"}));
    EXPECT_EQ(TempFolder::NamesIn(links.File(L"moved")), Names{"config.vdf"});
}

std::string TemporaryName(DWORD writer, int count) {
    return "~zdl" + std::to_string(writer) + "-" + std::to_string(count) + ".tmp";
}

// Only the exact temporary names of a writer that runs no more go; a running writer's file,
// look-alike names, folders, read-only files and every other file stay.
TEST_F(FilesWin32, LeftoversOfEndedWritersAreRemovedAndNothingElse) {
    const DWORD ended = EndedProcessId();
    ASSERT_NE(ended, 0u);
    const DWORD self = ::GetCurrentProcessId();
    const std::string dead = std::to_string(ended);
    const std::vector<std::string> removed = {TemporaryName(ended, 1), TemporaryName(ended, 27)};
    const Names kept = {"config.vdf",
                        "config.vdf.async",
                        "~zdl" + dead + "-1.tmp.bak",
                        "~zdl0" + dead + "-1.tmp",
                        "x~zdl" + dead + "-1.tmp",
                        "~zdl" + dead + "-1",
                        "~zdl" + dead + ".tmp",
                        TemporaryName(self, 1)};
    // Another process that runs, as the writer of a temporary file it is still writing.
    WriteBytes(folder.File("held.txt"), "");
    HeldByAnotherProcess running(folder.File("held.txt"), true);
    ASSERT_TRUE(running.Holding());
    const std::string live = TemporaryName(running.ProcessId(), 1);
    WriteBytes(folder.File(live), "keep");
    for (const std::string& name : removed) {
        WriteBytes(folder.File(name), "partial");
    }
    for (const std::string& name : kept) {
        WriteBytes(folder.File(name), "keep");
    }
    const std::string readOnly = TemporaryName(ended, 4);
    WriteBytes(folder.File(readOnly), "keep");
    ASSERT_TRUE(::SetFileAttributesW(folder.File(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string subfolder = TemporaryName(ended, 5);
    ASSERT_TRUE(::CreateDirectoryW(folder.File(subfolder).c_str(), nullptr));

    EXPECT_EQ(RemoveLeftoverTemporaryFiles(folder.File("config.vdf")), 2);
    Names expected = kept;
    expected.insert(expected.end(), {"held.txt", live, readOnly, subfolder});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Names(), expected);
    for (const std::string& name : kept) {
        EXPECT_EQ(ReadWholeFile(folder.File(name)), "keep") << name;
    }
    ::SetFileAttributesW(folder.File(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A process id is given again after its process ended: a file last written long before the
// process with its id started is a leftover of an earlier process, while a running process's
// own recent file is not.
TEST_F(FilesWin32, LeftoverOfAnEarlierProcessWithTheSameIdIsRemoved) {
    const Path old = folder.File(TemporaryName(::GetCurrentProcessId(), 7));
    const Path recent = folder.File(TemporaryName(::GetCurrentProcessId(), 8));
    WriteBytes(old, "partial");
    WriteBytes(recent, "being written");
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    ASSERT_TRUE(::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user));
    ULARGE_INTEGER earlier{};
    earlier.LowPart = created.dwLowDateTime;
    earlier.HighPart = created.dwHighDateTime;
    earlier.QuadPart -= 3600ULL * 10'000'000;  // an hour before this process started
    const FILETIME lastWrite{earlier.LowPart, earlier.HighPart};
    {
        UniqueHandle file(::CreateFileW(old.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file && ::SetFileTime(file.Get(), nullptr, nullptr, &lastWrite));
    }
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(folder.File("config.vdf")), 1);
    EXPECT_EQ(folder.Names(), Names{TemporaryName(::GetCurrentProcessId(), 8)});
}

// The leftovers of a link's target are in the target's folder.
TEST_F(FilesWin32, LeftoversAreLookedForInTheFolderOfALinksTarget) {
    const LinkFolder links(folder.Path().native(), L"links");
    ASSERT_TRUE(links.LinkToMovedFile("config.vdf", "old"));
    const DWORD ended = EndedProcessId();
    ASSERT_NE(ended, 0u);
    WriteBytes(links.File(L"moved\\" + AsciiPath(TemporaryName(ended, 1))), "partial");
    WriteBytes(links.File(AsciiPath(TemporaryName(ended, 2))), "partial");
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(links.File(L"config.vdf")), 1);
    EXPECT_EQ(TempFolder::NamesIn(links.File(L"moved")), Names{"config.vdf"});
    EXPECT_EQ(TempFolder::NamesIn(links.Path()),
              (Names{"config.vdf", "moved", TemporaryName(ended, 2)}));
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
