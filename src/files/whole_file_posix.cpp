#include "files/whole_file.h"

#include "files/unique_resource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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
    static std::atomic<unsigned> counter{0};
    return folder + "~zdl" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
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

}  // namespace

std::optional<std::string> ReadWholeFile(PathView path) {
    const std::string name(path);
    UniqueFd file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!file.Valid() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::string content;
    content.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (got == 0) {
            return content;
        }
        content.append(buffer, static_cast<size_t>(got));
    }
}

bool FileExists(PathView path) {
    const std::string name(path);
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ReplaceFileSafely(PathView path, std::string_view bytes) {
    const std::string target(path);
    if (target.empty()) {
        return false;
    }
    // A read-only target or a folder in the target's place is refused before anything is
    // written; a missing target is fine.
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 &&
        (!S_ISREG(info.st_mode) || (info.st_mode & S_IWUSR) == 0)) {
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

bool SetArchiveAttributeOnly(PathView path) {
    const std::string name(path);
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) {
        return false;
    }
    return ::chmod(name.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0;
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
