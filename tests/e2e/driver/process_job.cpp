#include "driver/process_job.h"

#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cwctype>

namespace zandrel::e2e {

using files::UniqueHandle;

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    return text;
}

std::wstring WindowsFolderFile(std::wstring_view name) {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryW(folder, MAX_PATH);
    std::wstring path(folder, length);
    if (!path.empty() && path.back() != L'\\') {
        path += L'\\';
    }
    return path.append(name);
}

DWORD ParentProcessId(DWORD processId) {
    UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) {
        return 0;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
         more = ::Process32NextW(snapshot.Get(), &entry)) {
        if (entry.th32ProcessID == processId) {
            return entry.th32ParentProcessID;
        }
    }
    return 0;
}

std::wstring CommandLineOf(HANDLE process) {
    using QueryInformationProcess = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
    const FARPROC found =
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess");
    if (found == nullptr) {
        return {};
    }
    const auto query =
        reinterpret_cast<QueryInformationProcess>(reinterpret_cast<void (*)()>(found));
    PROCESS_BASIC_INFORMATION basic{};
    if (query(process, ProcessBasicInformation, &basic, sizeof(basic), nullptr) < 0 ||
        basic.PebBaseAddress == nullptr) {
        return {};
    }
    PEB peb{};
    RTL_USER_PROCESS_PARAMETERS parameters{};
    if (!::ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof(peb), nullptr) ||
        peb.ProcessParameters == nullptr ||
        !::ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof(parameters),
                             nullptr) ||
        parameters.CommandLine.Buffer == nullptr) {
        return {};
    }
    std::wstring text(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
    if (!::ReadProcessMemory(process, parameters.CommandLine.Buffer, text.data(),
                             parameters.CommandLine.Length, nullptr)) {
        return {};
    }
    return text;
}

std::wstring ImageOf(HANDLE process) {
    wchar_t image[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    if (!::QueryFullProcessImageNameW(process, 0, image, &length)) {
        return {};
    }
    return std::wstring(image, length);
}

std::optional<SeenProcess> ChildOf(const std::vector<SeenProcess>& processes, DWORD parentId) {
    const auto found = std::find_if(processes.begin(), processes.end(), [&](const SeenProcess& p) {
        return p.parentId == parentId &&
               Lower(p.commandLine).find(L" /desktop") == std::wstring::npos;
    });
    return found == processes.end() ? std::nullopt : std::optional<SeenProcess>(*found);
}

}  // namespace zandrel::e2e
