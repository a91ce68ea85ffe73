#include "steam/connection_log_file.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <new>

#include "steam/steam_file.h"

namespace zandrel::steam {
namespace {

constexpr std::array<std::wstring_view, 2> kLogNames = {L"\\logs\\connection_log.txt",
                                                        L"\\logs\\connection_log.previous.txt"};

// Fills `buffer` from the current position; false on a read error. A file that ends early
// leaves the rest out (`buffer` is cut to what came).
bool ReadInto(HANDLE file, std::string& buffer) {
    size_t filled = 0;
    while (filled < buffer.size()) {
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(buffer.size() - filled, 0x100000));
        DWORD read = 0;
        if (!::ReadFile(file, buffer.data() + filled, wanted, &read, nullptr)) {
            return false;
        }
        if (read == 0) {
            break;
        }
        filled += read;
    }
    buffer.resize(filled);
    return true;
}

// True when nothing is at `path`, or a folder is: no log at all. Anything else that did not
// read is a log that Steam or another program keeps from us.
bool IsAbsentOrFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

}  // namespace

std::optional<FileTail> ReadFileTail(files::PathView path, size_t maxBytes) {
    const std::optional<OpenedSteamFile> opened = OpenSteamFile(path);
    if (!opened) {
        return std::nullopt;
    }
    const HANDLE file = opened->handle.Get();  // not owned
    const unsigned long long total = opened->size;
    const size_t count = total > maxBytes ? maxBytes : static_cast<size_t>(total);
    FileTail tail;
    tail.fromFileStart = count == total;
    // A tail from inside the file starts one byte early: that byte tells whether the tail's
    // first line is whole.
    LARGE_INTEGER start{};
    start.QuadPart = static_cast<LONGLONG>(total - count - (tail.fromFileStart ? 0 : 1));
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
        return std::nullopt;
    }
    if (tail.fromFileStart) {
        tail.startsAtLine = true;
    } else {
        std::string before(1, '\0');
        if (!ReadInto(file, before)) {
            return std::nullopt;
        }
        tail.startsAtLine = before == "\n";
    }
    try {
        tail.bytes.resize(count);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!ReadInto(file, tail.bytes)) {
        return std::nullopt;
    }
    return tail;
}

SteamLog ReadSteamLog(std::wstring_view steamPath) {
    if (steamPath.empty()) {
        return {.access = LogAccess::kNoSteamPath, .history = {}};
    }
    SteamLog log;
    for (std::wstring_view name : kLogNames) {
        std::wstring path(steamPath);
        path.append(name);
        std::replace(path.begin(), path.end(), L'/', L'\\');
        const std::optional<FileTail> tail = ReadFileTail(path, kConnectionLogTailBytes);
        if (!tail) {
            if (name == kLogNames.front() && !IsAbsentOrFolder(path)) {
                return {.access = LogAccess::kUnreadable, .history = {}};
            }
            continue;
        }
        log.history = ReadConnectionHistory(tail->bytes, tail->startsAtLine);
        if (!log.history.connections.empty()) {
            break;
        }
    }
    return log;
}

}  // namespace zandrel::steam
