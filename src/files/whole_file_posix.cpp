#include "files/whole_file.h"

#include "files/temporary_name.h"
#include "files/unique_resource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

// POSIX version of the whole-file routines, for the native build of the portable core and its
// tests. A read-only file is one without write permission for its owner, the counterpart of
// the Windows read-only attribute.
namespace zandrel::files {
namespace {

// File descriptors own nothing when negative.
struct FdTraits {
    using Handle = int;
    static int None() { return -1; }
    static bool IsNone(int fd) { return fd < 0; }
    static void Close(int fd) { ::close(fd); }
};
using UniqueFd = UniqueResource<FdTraits>;

// Closes `file` now and tells whether the close succeeded (a write error can surface here).
bool CloseChecked(UniqueFd& file) {
    return !file.Valid() || ::close(file.Release()) == 0;
}

// The folder part of `path`, with its trailing slash ("" for a bare file name).
std::string FolderWithSlash(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TemporaryName(const std::string& folder) {
    static std::atomic<std::uint32_t> counter{0};
    return folder + TemporaryFileName(static_cast<std::uint32_t>(::getpid()), ++counter);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Flushes the folder's entry list, so the rename itself survives a crash.
void SyncFolder(const std::string& folder) {
    UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (dir.Valid()) {
        ::fsync(dir.Get());
    }
}

// The file a replace of `target` writes: the final target of a symbolic link, so that the
// link stays; nullopt for a link whose target is missing.
std::optional<std::string> WriteTarget(const std::string& target) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return target;
    }
    char* resolved = ::realpath(target.c_str(), nullptr);
    if (resolved == nullptr) {
        return std::nullopt;
    }
    std::string final(resolved);
    std::free(resolved);
    return final;
}

bool ReplaceTarget(const std::string& target,
                   std::string_view bytes,
                   ProtectedTarget protectedTarget) {
    // A target that is read-only (unless protected files are replaced) or a folder is refused
    // before anything is written; a missing target is fine.
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 &&
        (!S_ISREG(info.st_mode) ||
         ((info.st_mode & S_IWUSR) == 0 && protectedTarget == ProtectedTarget::kRefuse))) {
        return false;
    }
    const std::string folder = FolderWithSlash(target);
    std::string temporary;
    UniqueFd file(-1);
    for (int attempt = 0; attempt < 16 && !file.Valid(); ++attempt) {
        temporary = TemporaryName(folder);
        file = UniqueFd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (!file.Valid() && errno != EEXIST) {
            return false;  // missing folder, no access: nothing was created
        }
    }
    if (!file.Valid()) {
        return false;
    }
    const bool written = WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0;
    const bool closed = CloseChecked(file);
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

}  // namespace

LimitedRead ReadFileUpTo(PathView path, std::uint64_t limit) {
    limit = limit < kMaxWholeFileBytes ? limit : kMaxWholeFileBytes;
    const std::string name(path);
    UniqueFd file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!file.Valid() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    if (static_cast<std::uint64_t>(info.st_size) > limit) {
        return {ReadStatus::kTooLarge, {}};
    }
    try {
        LimitedRead read{ReadStatus::kRead, {}};
        std::string& content = read.bytes;
        content.reserve(static_cast<size_t>(info.st_size));
        char buffer[65536];
        for (;;) {
            const std::uint64_t room = limit - content.size() + 1;
            const size_t ask = room < sizeof buffer ? static_cast<size_t>(room) : sizeof buffer;
            ssize_t got = ::read(file.Get(), buffer, ask);
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return {};
            }
            if (got == 0) {
                return read;
            }
            if (content.size() + static_cast<size_t>(got) > limit) {
                return {ReadStatus::kTooLarge, {}};
            }
            content.append(buffer, static_cast<size_t>(got));
        }
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::optional<std::string> ReadWholeFile(PathView path) {
    LimitedRead read = ReadFileUpTo(path, kMaxWholeFileBytes);
    if (read.status != ReadStatus::kRead) {
        return std::nullopt;
    }
    return std::move(read.bytes);
}

FileStamp StampOf(PathView path) {
    const std::string name(path);
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    return {true, static_cast<std::uint64_t>(info.st_size),
            static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1000000000u +
                static_cast<std::uint64_t>(info.st_mtim.tv_nsec)};
}

bool FileExists(PathView path) {
    const std::string name(path);
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ReplaceFileSafely(PathView path, std::string_view bytes, ProtectedTarget protectedTarget) {
    if (path.empty()) {
        return false;
    }
    try {
        const std::optional<std::string> target = WriteTarget(std::string(path));
        return target && ReplaceTarget(*target, bytes, protectedTarget);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

Path ExecutablePath() {
    std::string buffer(256, '\0');
    for (;;) {
        ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (got < 0) {
            return {};
        }
        if (static_cast<size_t>(got) < buffer.size()) {
            buffer.resize(static_cast<size_t>(got));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace zandrel::files
