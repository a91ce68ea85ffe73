#include "steam/process_tools.h"

#include <windows.h>

#include <tlhelp32.h>

#include <string>

#include "files/unique_handle.h"
#include "text/byte_text.h"

namespace zandrel::steam {
namespace {

// The access mask of PROCESS_ALL_ACCESS as the older Windows headers define it.
constexpr DWORD kAllAccess = 0x1F0FFF;

}  // namespace

std::int32_t FindProcessId(std::string_view name) {
    // The whole-system snapshot; only its process list is walked.
    files::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPALL, 0));
    if (!snapshot) {
        return kNoProcess;
    }
    const std::string wanted = text::AsciiLower(name);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32First(snapshot.Get(), &entry); more;
         more = ::Process32Next(snapshot.Get(), &entry)) {
        if (text::AsciiLower(entry.szExeFile) == wanted) {
            return static_cast<std::int32_t>(entry.th32ProcessID);
        }
    }
    return kNoProcess;
}

void TerminateProcessByName(std::string_view name) {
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
