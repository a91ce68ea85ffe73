#include "support/steam_processes.h"

#include <windows.h>

#include "files/unique_handle.h"
#include "steam/process_tools.h"

namespace zandrel::test_support {

void EndAllSteamProcesses() {
    for (int i = 0; i < 20; ++i) {
        const std::int32_t id = steam::FindProcessId(L"steam.exe");
        if (id < 0) {
            return;
        }
        files::UniqueHandle process(
            ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(id)));
        if (process) {
            ::TerminateProcess(process.Get(), 1);
            ::WaitForSingleObject(process.Get(), 10000);
        }
    }
}

}  // namespace zandrel::test_support
