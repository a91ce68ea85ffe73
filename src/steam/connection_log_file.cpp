#include "steam/connection_log_file.h"

#include <windows.h>

#include <algorithm>

#include "steam/steam_file.h"

namespace zandrel::steam {
namespace {

constexpr std::wstring_view kCurrentLogName = L"\\logs\\connection_log.txt";
constexpr std::wstring_view kPreviousLogName = L"\\logs\\connection_log.previous.txt";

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

// The log file at `path` read through `opened`, which then holds its handle; nullopt when
// nothing is there, or a folder.
std::optional<LogFile> FindLog(const std::wstring& path, std::optional<OpenedSteamFile>& opened) {
    opened = OpenSteamFile(path);
    if (!opened) {
        if (IsAbsentOrFolder(path)) {
            return std::nullopt;
        }
        return LogFile{.opened = false, .size = 0, .read = {}};
    }
    const HANDLE handle = opened->handle.Get();  // not owned
    return LogFile{.opened = true,
                   .size = opened->size,
                   .read = [handle](unsigned long long offset, std::string& bytes) {
                       LARGE_INTEGER at{};
                       at.QuadPart = static_cast<LONGLONG>(offset);
                       return ::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) &&
                              ReadInto(handle, bytes);
                   }};
}

}  // namespace

std::optional<FileTail> ReadFileTail(files::PathView path, size_t maxBytes) {
    std::optional<OpenedSteamFile> opened;
    const std::optional<LogFile> log = FindLog(std::wstring(path), opened);
    if (!log) {
        return std::nullopt;
    }
    return ReadLogTail(*log, maxBytes);
}

SteamLog ReadSteamLog(std::wstring_view steamPath,
                      std::optional<long long> since,
                      const PingSites& sites) {
    if (steamPath.empty()) {
        return {.access = LogAccess::kNoSteamPath, .history = {}, .cutShort = false};
    }
    auto pathOf = [steamPath](std::wstring_view name) {
        std::wstring path(steamPath);
        path.append(name);
        std::replace(path.begin(), path.end(), L'/', L'\\');
        return path;
    };
    std::optional<OpenedSteamFile> openedCurrent;
    const std::optional<LogFile> current = FindLog(pathOf(kCurrentLogName), openedCurrent);
    std::optional<OpenedSteamFile> openedPrevious;
    return ReadLogsBack(
        current ? &*current : nullptr,
        [&] { return FindLog(pathOf(kPreviousLogName), openedPrevious); }, since, LogReach{},
        sites);
}

}  // namespace zandrel::steam
