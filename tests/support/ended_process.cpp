/*
 * Starts a system program without a window, waits for it to end and hands back its process id.
 */
#include "support/ended_process.h"

#include <string>

#include "files/unique_handle.h"

namespace zandrel::test_support {

DWORD EndedProcessId() {
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring exe = std::wstring(system) + L"\\hostname.exe";
    // CreateProcessW may write to its command line, so it gets a mutable string; the quotes keep a
    // path with spaces one argument.
    std::wstring commandLine = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;  // no handles: it prints nothing
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started)) {
        return 0;
    }
    const files::UniqueHandle process(started.hProcess);
    const files::UniqueHandle thread(started.hThread);
    // A program still running after 20 seconds gives 0, the same as one that never started.
    return ::WaitForSingleObject(process.Get(), 20000) == WAIT_OBJECT_0 ? started.dwProcessId : 0;
}

}  // namespace zandrel::test_support
