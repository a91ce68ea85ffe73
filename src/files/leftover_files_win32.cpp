#include "files/leftover_files.h"

#include <windows.h>

#include <new>
#include <optional>
#include <string>

#include "files/temporary_name.h"
#include "files/unique_handle.h"
#include "files/write_target.h"

namespace zandrel::files {
namespace {

// File times are as coarse as 2 seconds on FAT drives, so a writer counts as gone only when
// the process with its id started clearly after the file's last write.
constexpr ULONGLONG kFileTimeSlack = 3ULL * 10'000'000;  // 3 s in 100 ns units

ULONGLONG Ticks(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// True when the writer `processId` of a file last written at `lastWrite` runs no more. A
// process that cannot be looked at (another user's) counts as running.
bool WriterGone(DWORD processId, const FILETIME& lastWrite) {
    UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) {
        return ::GetLastError() == ERROR_INVALID_PARAMETER;  // no process has this id
    }
    DWORD exitCode = 0;
    if (::GetExitCodeProcess(process.Get(), &exitCode) && exitCode != STILL_ACTIVE) {
        return true;
    }
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    return ::GetProcessTimes(process.Get(), &created, &exited, &kernel, &user) &&
           Ticks(created) > Ticks(lastWrite) + kFileTimeSlack;
}

// The process id of a leftover of ours named by `found`, if it is one.
std::optional<DWORD> LeftoverWriter(const WIN32_FIND_DATAW& found) {
    constexpr DWORD kNotOurs = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                               FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM;
    if ((found.dwFileAttributes & kNotOurs) != 0) {
        return std::nullopt;
    }
    // Our names are ASCII; any other character makes a name that is not ours.
    std::string name;
    for (const wchar_t* c = found.cFileName; *c != L'\0'; ++c) {
        if (*c >= 0x80) {
            return std::nullopt;
        }
        name.push_back(static_cast<char>(*c));
    }
    return TemporaryFileWriter(name);
}

int RemoveLeftovers(const std::wstring& folder) {
    int removed = 0;
    WIN32_FIND_DATAW found{};
    const UniqueFindHandle search(::FindFirstFileW((folder + L"*").c_str(), &found));
    if (!search) {
        return 0;
    }
    do {
        const std::optional<DWORD> writer = LeftoverWriter(found);
        if (writer && WriterGone(*writer, found.ftLastWriteTime) &&
            ::DeleteFileW((folder + found.cFileName).c_str())) {
            ++removed;
        }
    } while (::FindNextFileW(search.Get(), &found));
    return removed;
}

}  // namespace

int RemoveLeftoverTemporaryFiles(PathView path) {
    try {
        const std::optional<std::wstring> target = WriteTarget(path);
        return target ? RemoveLeftovers(FolderWithSeparator(*target)) : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

}  // namespace zandrel::files
