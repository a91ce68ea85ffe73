#include "files/whole_file.h"

#include <atomic>
#include <string>

#include "files/unique_handle.h"

// Win32 version of the whole-file routines. Every path is UTF-16 and every call a wide one,
// so a path means the same file whatever the system's code page.
namespace zandrel::files {
namespace {

// The folder part of `path` with its trailing separator ("" for a bare file name). In UTF-16
// no unit of a character other than "\", "/" or ":" itself has their values.
Path FolderWithSeparator(PathView path) {
    const size_t last = path.find_last_of(L"\\/:");
    return last == PathView::npos ? Path() : Path(path.substr(0, last + 1));
}

// A temporary name of our own in `folder`. It is never derived from the target's name, so a
// folder scan for the target's name (or for "config.vdf.async") never meets it.
Path TemporaryName(const Path& folder) {
    static std::atomic<unsigned> counter{0};
    return folder + AsciiPath("~zdl" + std::to_string(::GetCurrentProcessId()) + "-" +
                              std::to_string(++counter) + ".tmp");
}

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

// True when the existing file at `target` may be replaced: it is a file, it is not
// read-only, and no other process holds it open. These are the cases in which creating the
// file anew without sharing would fail. The exclusive open fails with a sharing violation
// exactly when another handle is open on the file, whatever that handle shares. The rename
// alone is not trusted with this: Wine lets it replace a read-only file, and a holder that
// allows deleting may not stop it on every Windows version.
bool TargetReplaceable(const Path& target) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Only a missing file is fine; a missing folder or no access fails the save.
        return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        return false;
    }
    UniqueHandle probe(::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe.Valid();
}

}  // namespace

std::optional<std::string> ReadWholeFile(PathView path) {
    const Path name(path);
    UniqueHandle file(::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return std::nullopt;
    }
    const DWORD size = ::GetFileSize(file.Get(), nullptr);
    if (size == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR) {
        return std::nullopt;
    }
    std::string content;
    content.reserve(size);
    char buffer[65536];
    // Read to the end of the file, whatever its size was a moment ago: another process may
    // still be writing to it.
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) {
            return std::nullopt;
        }
        if (got == 0) {
            return content;
        }
        content.append(buffer, got);
    }
}

bool FileExists(PathView path) {
    const Path name(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ReplaceFileSafely(PathView path, std::string_view bytes) {
    const Path target(path);
    if (target.empty() || !TargetReplaceable(target)) {
        return false;
    }
    const Path folder = FolderWithSeparator(target);
    Path temporary;
    UniqueHandle file;
    for (int attempt = 0; attempt < 16 && !file; ++attempt) {
        temporary = TemporaryName(folder);
        file.Reset(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_ARCHIVE, nullptr));
        if (!file && ::GetLastError() != ERROR_FILE_EXISTS) {
            return false;  // missing folder, no access: nothing was created
        }
    }
    if (!file) {
        return false;
    }
    const bool written = WriteAll(file.Get(), bytes) && ::FlushFileBuffers(file.Get());
    file.Reset();
    if (!written || !::MoveFileExW(temporary.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

bool SetArchiveAttributeOnly(PathView path) {
    const Path name(path);
    return ::SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_ARCHIVE) != 0;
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
