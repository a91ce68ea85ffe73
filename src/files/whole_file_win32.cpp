#include "files/whole_file.h"

#include <atomic>
#include <string>

#include "files/unique_handle.h"

// Win32 version of the whole-file routines. Every path is ANSI text (code page 936), so the
// "A" functions are called throughout.
namespace zandrel::files {
namespace {

// The folder part of `path` with its trailing separator ("" for a bare file name). The path
// is walked character by character: in code page 936 the byte 5C ("\") can be the second byte
// of a character, which must not count as a separator.
std::string FolderWithSeparator(const std::string& path) {
    size_t cut = 0;
    for (size_t pos = 0; pos < path.size();) {
        const unsigned char c = static_cast<unsigned char>(path[pos]);
        if (c >= 0x80 && pos + 1 < path.size()) {
            pos += 2;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':') {
            cut = pos + 1;
        }
        ++pos;
    }
    return path.substr(0, cut);
}

// A temporary name of our own in `folder`. It is never derived from the target's name, so a
// folder scan for the target's name (or for "config.vdf.async") never meets it.
std::string TemporaryName(const std::string& folder) {
    static std::atomic<unsigned> counter{0};
    return folder + "~zdl" + std::to_string(::GetCurrentProcessId()) + "-" +
           std::to_string(++counter) + ".tmp";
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
bool TargetReplaceable(const std::string& target) {
    const DWORD attributes = ::GetFileAttributesA(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Only a missing file is fine; a missing folder or no access fails the save.
        return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        return false;
    }
    UniqueHandle probe(::CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe.Valid();
}

}  // namespace

std::optional<std::string> ReadWholeFile(std::string_view path) {
    const std::string name(path);
    UniqueHandle file(::CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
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

bool FileExists(std::string_view path) {
    const std::string name(path);
    const DWORD attributes = ::GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ReplaceFileSafely(std::string_view path, std::string_view bytes) {
    const std::string target(path);
    if (target.empty() || !TargetReplaceable(target)) {
        return false;
    }
    const std::string folder = FolderWithSeparator(target);
    std::string temporary;
    UniqueHandle file;
    for (int attempt = 0; attempt < 16 && !file; ++attempt) {
        temporary = TemporaryName(folder);
        file.Reset(::CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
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
    if (!written || !::MoveFileExA(temporary.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

bool SetArchiveAttributeOnly(std::string_view path) {
    const std::string name(path);
    return ::SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_ARCHIVE) != 0;
}

std::string ExecutablePath() {
    std::string buffer(MAX_PATH, '\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD got = ::GetModuleFileNameA(nullptr, buffer.data(), size);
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
