#include "support/held_file.h"

#include <atomic>

namespace zandrel::test_support {

HeldByAnotherProcess::HeldByAnotherProcess(const std::string& path, bool shareReadWrite) {
    static std::atomic<unsigned> counter{0};
    const std::string tag =
        std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter);
    const std::string readyName = "zandrel-hold-ready-" + tag;
    const std::string releaseName = "zandrel-hold-release-" + tag;
    ready.Reset(::CreateEventA(nullptr, TRUE, FALSE, readyName.c_str()));
    release.Reset(::CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str()));
    std::string command = std::string("\"") + ZANDREL_HOLD_FILE + "\" \"" + path + "\" " +
                          (shareReadWrite ? "readwrite" : "none") + " " + readyName + " " +
                          releaseName;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (ready && release &&
        ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &info)) {
        process.Reset(info.hProcess);
        files::UniqueHandle thread(info.hThread);
        const HANDLE waits[] = {ready.Get(), process.Get()};
        holding = ::WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
    }
}

bool HeldByAnotherProcess::Release() {
    if (!process) {
        return false;
    }
    ::SetEvent(release.Get());
    DWORD exitCode = 1;
    const bool ended = ::WaitForSingleObject(process.Get(), 30000) == WAIT_OBJECT_0 &&
                       ::GetExitCodeProcess(process.Get(), &exitCode) && exitCode == 0;
    process.Reset();
    return ended;
}

}  // namespace zandrel::test_support
