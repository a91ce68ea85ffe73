/*
 * Starts a helper process to hold a file and steers it through two named events: the constructor
 * waits for "ready", and Release sets "release" and waits for the helper's end.
 */
#include "support/held_file.h"

#include <atomic>

namespace zandrel::test_support {

HeldByAnotherProcess::HeldByAnotherProcess(const std::wstring& path, const wchar_t* shareMode) {
    static std::atomic<unsigned> counter{0};
    // Process id and counter keep the event names apart between test processes and between objects
    // in one process, as in "4120-1" and "4120-2".
    const std::wstring tag =
        std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    const std::wstring readyName = L"zandrel-hold-ready-" + tag;
    const std::wstring releaseName = L"zandrel-hold-release-" + tag;
    ready.Reset(::CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
    release.Reset(::CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str()));
    // The helper inherits no handles, so the event names travel on its command line. The empty
    // wide literal makes the macro's string literal wide too.
    std::wstring command = std::wstring(L"\"") + L"" ZANDREL_HOLD_FILE + L"\" \"" + path + L"\" " +
                           shareMode + L" " + readyName + L" " + releaseName;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (ready && release &&
        ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &info)) {
        process.Reset(info.hProcess);
        files::UniqueHandle thread(info.hThread);
        // Waiting on the process as well ends the wait early if the helper quits before it is
        // ready; that, or 30 seconds without a signal, leaves holding false.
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
    // Dropping the handle makes a second call return false at once, so the destructor may follow
    // an explicit Release.
    process.Reset();
    return ended;
}

}  // namespace zandrel::test_support
