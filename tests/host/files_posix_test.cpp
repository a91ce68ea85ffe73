// The POSIX whole-file routines of the native build against real files: sizes at and past a
// limit, sparse files, folders, symbolic links (followed to what is read) and file times to
// the nanosecond.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>

#include "../core/temp_folder.h"
#include "files/whole_file.h"

namespace zandrel::files {

void PrintTo(const FileStamp& stamp, std::ostream* out) {
    *out << "{exists " << stamp.exists << ", size " << stamp.size << ", changed " << stamp.changed
         << "}";
}

namespace {

using test_support::TempFolder;
using test_support::WriteBytes;

constexpr std::uint64_t kLimit = 64 * 1024;

// Makes the file at `path` exactly `size` bytes long, all of them a hole where the system
// allows it; true when it did.
bool MakeSparseFile(const std::string& path, std::uint64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    return ::close(fd) == 0 && sized;
}

// Sets the time of last change of the file at `path` (through links) to `seconds` and
// `nanoseconds` after the start of 1970.
bool SetChangeTime(const std::string& path, std::int64_t seconds, long nanoseconds) {
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

class FilesPosix : public ::testing::Test {
  protected:
    [[nodiscard]] std::string File(const std::string& name) const { return folder.File(name); }

    TempFolder folder;
};

TEST_F(FilesPosix, ReadFileUpToTellsTooLargeFromUnreadable) {
    struct Case {
        const char* what;
        std::uint64_t size;
        ReadStatus status;
    };
    const Case cases[] = {
        {"empty", 0, ReadStatus::kRead},
        {"exactly the limit", kLimit, ReadStatus::kRead},
        {"one byte over", kLimit + 1, ReadStatus::kTooLarge},
        {"70 MB, past the whole-file limit too", 70ULL << 20, ReadStatus::kTooLarge},
        {"4 GiB and 16 bytes", (4ULL << 30) + 16, ReadStatus::kTooLarge},
    };
    const std::string path = File("Steam_servers.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeSparseFile(path, c.size));
        const LimitedRead read = ReadFileUpTo(path, kLimit);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.bytes, c.status == ReadStatus::kRead ? std::string(c.size, '\0') : "");
    }
    ASSERT_TRUE(WriteBytes(path, "[Server]\r\n\xD6\xD0=1.2.3.4:27017\r\n"));
    const LimitedRead read = ReadFileUpTo(path, kLimit);
    EXPECT_EQ(read.status, ReadStatus::kRead);
    EXPECT_EQ(read.bytes, "[Server]\r\n\xD6\xD0=1.2.3.4:27017\r\n");
    EXPECT_EQ(ReadFileUpTo(path, 10).status, ReadStatus::kTooLarge);
    EXPECT_EQ(ReadFileUpTo(File("missing.ini"), kLimit).status, ReadStatus::kUnreadable);
    EXPECT_EQ(ReadFileUpTo(folder.Path().native(), kLimit).status, ReadStatus::kUnreadable);
}

// The read goes to the file's end whatever its size said before: a file that gives more than
// the limit is too large even when it looked small. A file of /proc shows that at once, as
// its size is 0 and its read gives its text.
TEST_F(FilesPosix, ReadFileUpToStopsAFileThatGivesMoreThanItsSize) {
    struct stat info {};
    ASSERT_EQ(::stat("/proc/self/maps", &info), 0);
    ASSERT_EQ(info.st_size, 0);
    EXPECT_EQ(ReadFileUpTo("/proc/self/maps", 16).status, ReadStatus::kTooLarge);
}

// The stamp tells a changed file from the one looked at before: its size, and its time of
// last change in seconds and in nanoseconds, each of which alone makes another stamp.
TEST_F(FilesPosix, StampOfChangesWithSizeAndEachPartOfTheTime) {
    const std::string path = File("Steam_servers.ini");
    EXPECT_FALSE(StampOf(path).exists);
    EXPECT_FALSE(StampOf(folder.Path().native()).exists);
    ASSERT_TRUE(WriteBytes(path, "[Server]\r\n"));
    struct Case {
        std::int64_t seconds;
        long nanoseconds;
        std::uint64_t changed;
    };
    const Case cases[] = {
        {1766300000, 123456789, 1766300000123456789u},
        {1766300000, 123456790, 1766300000123456790u},  // a nanosecond later
        {1766300001, 123456790, 1766300001123456790u},  // a second later
        {1766300001, 0, 1766300001000000000u},
        {1766300001, 999999999, 1766300001999999999u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changed);
        ASSERT_TRUE(SetChangeTime(path, c.seconds, c.nanoseconds));
        EXPECT_EQ(StampOf(path), (FileStamp{true, 10, c.changed}));
    }
    ASSERT_TRUE(WriteBytes(path, "[Server]\r\nA=1\r\n"));
    ASSERT_TRUE(SetChangeTime(path, 1766300001, 999999999));
    EXPECT_EQ(StampOf(path), (FileStamp{true, 15, 1766300001999999999u}));
}

// Through symbolic links (a chain of them too) both routines reach the final target: the
// stamp is that of the file read, and edits of the target through its own path show in it.
// A link whose target is missing, or is a folder, is no file.
TEST_F(FilesPosix, LinksAreFollowedToWhatIsRead) {
    ASSERT_EQ(::mkdir(File("moved").c_str(), 0755), 0);
    const std::string target = File("moved/Steam_servers.ini");
    ASSERT_TRUE(WriteBytes(target, "[Server]\r\n"));
    ASSERT_TRUE(SetChangeTime(target, 1766300000, 123456789));
    const std::string link = File("Steam_servers.ini");
    const std::string chained = File("chained.ini");
    ASSERT_EQ(::symlink("moved/Steam_servers.ini", link.c_str()), 0);
    ASSERT_EQ(::symlink("Steam_servers.ini", chained.c_str()), 0);
    for (const std::string& path : {link, chained}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(StampOf(path), (FileStamp{true, 10, 1766300000123456789u}));
        EXPECT_EQ(ReadFileUpTo(path, kLimit).bytes, "[Server]\r\n");
    }
    ASSERT_TRUE(WriteBytes(target, "[Server]\r\nA=1\r\n"));
    ASSERT_TRUE(SetChangeTime(target, 1766300000, 123456790));
    for (const std::string& path : {link, chained}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(StampOf(path), (FileStamp{true, 15, 1766300000123456790u}));
        EXPECT_EQ(ReadFileUpTo(path, kLimit).bytes, "[Server]\r\nA=1\r\n");
    }

    ASSERT_EQ(::symlink("moved", File("folder.ini").c_str()), 0);
    ASSERT_EQ(::symlink("away/Steam_servers.ini", File("dangling.ini").c_str()), 0);
    for (const char* name : {"folder.ini", "dangling.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(StampOf(File(name)).exists);
        EXPECT_EQ(ReadFileUpTo(File(name), kLimit).status, ReadStatus::kUnreadable);
        EXPECT_FALSE(FileExists(File(name)));
    }
}

}  // namespace
}  // namespace zandrel::files
