#include "files/whole_file.h"

#include <atomic>
#include <new>
#include <string>

#include "files/temporary_name.h"
#include "files/unique_handle.h"
#include "files/write_target.h"

// Win32 version of the whole-file routines. Every path is UTF-16 and every call a wide one,
// so a path means the same file whatever the system's code page.
namespace zandrel::files {
namespace {

constexpr DWORD kProtectingAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > 0x100000 ? 0x100000 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// True when the existing file at `target` may be replaced: it is a file, it is not protected
// (unless protected files are replaced), and no other process holds it open. The exclusive
// open fails with a sharing violation exactly when another handle is open on the file,
// whatever that handle shares; a protected file is opened for its attributes only, which its
// read-only attribute allows. The rename alone is not trusted with this: Wine lets it replace
// a read-only file, and a holder that allows deleting may not stop it on every Windows version.
bool TargetReplaceable(const std::wstring& target, ProtectedTarget protectedTarget) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Only a missing file is fine; a missing folder or no access fails the save.
        return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    const bool isProtected = (attributes & kProtectingAttributes) != 0;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        (isProtected && protectedTarget == ProtectedTarget::kRefuse)) {
        return false;
    }
    const DWORD access = isProtected ? GENERIC_READ | FILE_WRITE_ATTRIBUTES : GENERIC_WRITE;
    UniqueHandle probe(
        ::CreateFileW(target.c_str(), access, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    return probe.Valid();
}

// A temporary file of ours in a folder, deleted again unless it took the target's place.
class TemporaryFile {
  public:
    // Creates a new temporary file in `folder` (with its separator); Valid() tells whether
    // that worked.
    explicit TemporaryFile(const std::wstring& folder) {
        static std::atomic<std::uint32_t> counter{0};
        for (int attempt = 0; attempt < 16; ++attempt) {
            path = folder + AsciiPath(TemporaryFileName(::GetCurrentProcessId(), ++counter));
            file.Reset(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_ARCHIVE, nullptr));
            if (file || ::GetLastError() != ERROR_FILE_EXISTS) {
                break;  // made, or a missing folder or no access: nothing was created
            }
        }
        created = file.Valid();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        file.Reset();
        if (created) {
            ::DeleteFileW(path.c_str());
        }
    }

    [[nodiscard]] bool Valid() const { return created; }

    // Writes `bytes`, flushes them to disk and closes the file; true when all of that worked.
    bool WriteAndClose(std::string_view bytes) {
        const bool written = WriteAll(file.Get(), bytes) && ::FlushFileBuffers(file.Get());
        file.Reset();
        return written;
    }

    // Puts the closed file in `target`'s place in one step; true when it did.
    bool Replace(const std::wstring& target) {
        if (!::MoveFileExW(path.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return false;
        }
        created = false;
        return true;
    }

  private:
    std::wstring path;
    UniqueHandle file;
    bool created = false;
};

bool ReplaceTarget(const std::wstring& path,
                   std::string_view bytes,
                   ProtectedTarget protectedTarget) {
    const std::optional<std::wstring> target = WriteTarget(path);
    if (!target || !TargetReplaceable(*target, protectedTarget)) {
        return false;
    }
    TemporaryFile temporary(FolderWithSeparator(*target));
    if (!temporary.Valid() || !temporary.WriteAndClose(bytes)) {
        return false;
    }
    // A protected file cannot be replaced on Windows; its attributes go only now that the new
    // bytes are safe, and come back if the replace fails after all.
    const DWORD attributes = ::GetFileAttributesW(target->c_str());
    const bool unprotect =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & kProtectingAttributes) != 0;
    if (unprotect && !::SetFileAttributesW(target->c_str(), attributes & ~kProtectingAttributes)) {
        return false;
    }
    if (!temporary.Replace(*target)) {
        if (unprotect) {
            ::SetFileAttributesW(target->c_str(), attributes);
        }
        return false;
    }
    return true;
}

}  // namespace

LimitedRead ReadFileUpTo(PathView path, std::uint64_t limit) {
    limit = limit < kMaxWholeFileBytes ? limit : kMaxWholeFileBytes;
    const Path name(path);
    // Every sharing mode: an editor that saves by renaming a new file over this one holds it
    // for deleting a moment after the rename, and a read that refuses to share deleting
    // would fail then.
    UniqueHandle file(::CreateFileW(name.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) {
        return {};
    }
    if (static_cast<std::uint64_t>(size.QuadPart) > limit) {
        return {ReadStatus::kTooLarge, {}};
    }
    try {
        LimitedRead read{ReadStatus::kRead, {}};
        std::string& content = read.bytes;
        content.reserve(static_cast<size_t>(size.QuadPart));
        char buffer[65536];
        // Read to the end of the file, whatever its size was a moment ago: another process may
        // still be writing to it. One byte past the limit is all it takes to know it is over.
        for (;;) {
            const std::uint64_t room = limit - content.size() + 1;
            const DWORD ask = room < sizeof buffer ? static_cast<DWORD>(room) : sizeof buffer;
            DWORD got = 0;
            if (!::ReadFile(file.Get(), buffer, ask, &got, nullptr)) {
                return {};
            }
            if (got == 0) {
                return read;
            }
            if (content.size() + got > limit) {
                return {ReadStatus::kTooLarge, {}};
            }
            content.append(buffer, got);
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
    const Path name(path);
    // The file that ReadFileUpTo reads: opened by the same path in the same way, so through a
    // symbolic link to its final target (the link's own size and time say nothing of what is
    // read). Only its attributes are asked for, which no holder's sharing refuses, so a file
    // that another process holds still has its stamp; a folder does not open without backup
    // semantics.
    UniqueHandle file(::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // The size and the time only: the whole information would also ask for the volume's serial
    // number, which under Wine is a request to another process.
    FILE_BASIC_INFO basic{};
    FILE_STANDARD_INFO standard{};  // its Directory flag: a folder has no stamp
    if (!file || !::GetFileInformationByHandleEx(file.Get(), FileBasicInfo, &basic, sizeof basic) ||
        !::GetFileInformationByHandleEx(file.Get(), FileStandardInfo, &standard, sizeof standard) ||
        standard.Directory) {
        return {};
    }
    return {true, static_cast<std::uint64_t>(standard.EndOfFile.QuadPart),
            static_cast<std::uint64_t>(basic.LastWriteTime.QuadPart)};
}

bool FileExists(PathView path) {
    const Path name(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ReplaceFileSafely(PathView path, std::string_view bytes, ProtectedTarget protectedTarget) {
    if (path.empty()) {
        return false;
    }
    try {
        return ReplaceTarget(Path(path), bytes, protectedTarget);
    } catch (const std::bad_alloc&) {
        return false;  // the temporary file, if any, went with its owner
    }
}

Path ExecutablePath() {
    Path buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD got = ::GetModuleFileNameW(nullptr, buffer.data(), size);
        if (got == 0) {
            return {};
        }
        if (got < size) {
            buffer.resize(got);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);  // truncated: try again with more room
    }
}

}  // namespace zandrel::files
