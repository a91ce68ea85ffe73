#include "steam/process_tools.h"

#include <windows.h>

#include <tlhelp32.h>

#include <string>

#include "files/unique_handle.h"

namespace zandrel::steam {
namespace {

// The access mask of PROCESS_ALL_ACCESS as the older Windows headers define it.
constexpr DWORD kAllAccess = 0x1F0FFF;

// `name` with the ASCII letters A to Z made lower case; every other character stays.
std::wstring AsciiLower(std::wstring_view name) {
    std::wstring lower(name);
    for (wchar_t& c : lower) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    return lower;
}

}  // namespace

std::int32_t FindProcessId(std::wstring_view name) {
    // The whole-system snapshot; only its process list is walked.
    files::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPALL, 0));
    if (!snapshot) {
        return kNoProcess;
    }
    const std::wstring wanted = AsciiLower(name);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
         more = ::Process32NextW(snapshot.Get(), &entry)) {
        if (AsciiLower(entry.szExeFile) == wanted) {
            return static_cast<std::int32_t>(entry.th32ProcessID);
        }
    }
    return kNoProcess;
}

void TerminateProcessByName(std::wstring_view name) {
    const std::int32_t id = FindProcessId(name);
    if (id == kNoProcess) {
        return;
    }
    files::UniqueHandle process(::OpenProcess(kAllAccess, FALSE, static_cast<DWORD>(id)));
    if (process) {
        ::TerminateProcess(process.Get(), 0);
    }
}

}  // namespace zandrel::steam
