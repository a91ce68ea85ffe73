#include "steam/process_start.h"

#include <windows.h>

#include <string>

#include "files/unique_handle.h"

namespace zandrel::steam {

std::uint32_t StartProcess(std::wstring_view applicationPath,
                           std::wstring_view workingFolder,
                           bool hidden,
                           std::wstring_view commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (hidden) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
    }
    PROCESS_INFORMATION started{};
    const std::wstring application(applicationPath);
    const std::wstring folder(workingFolder);
    // CreateProcessW may write into the command line, so it gets a copy of its own.
    std::wstring line(commandLine);
    ::CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                     folder.c_str(), &startup, &started);
    // The handles of the new process are not needed; owning them closes them.
    files::UniqueHandle process(started.hProcess);
    files::UniqueHandle thread(started.hThread);
    return started.dwProcessId;
}

}  // namespace zandrel::steam
