// Stands in for steam.exe in the tests and in the demo. Copied under names such as steam.exe,
// it appends its command line and its working folder to "launch-record.txt" in its own folder
// (support/launch_record.h reads the entries), then stays running without a window until it
// is terminated, as the real client would.
//
// So that a failed test leaves nothing running for long, it ends by itself with exit code 3
// after ZANDREL_STAND_IN_LIFETIME seconds (60 when the variable is not set); "0" keeps it
// running until it is terminated, as the demo needs. The exit code differs from the 0 that the
// program's own termination gives, so an ended lifetime never passes for that.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "files/unique_handle.h"
#include "support/launch_record.h"

namespace {

constexpr DWORD kDefaultLifetimeSeconds = 60;
constexpr int kLifetimeOverExitCode = 3;

std::string OwnFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    const size_t slash = folder.find_last_of('\\');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

// One write with the whole entry, so that a reader meets either none of it or all of it
// (but for a write cut short, which the reader leaves out as an entry being written).
void AppendRecord(const std::string& path, const std::string& bytes) {
    const zandrel::files::UniqueHandle file(::CreateFileA(path.c_str(), FILE_APPEND_DATA,
                                                          FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
        DWORD written = 0;
        ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
}

DWORD LifetimeMilliseconds() {
    char value[32] = {};
    const DWORD length =
        ::GetEnvironmentVariableA("ZANDREL_STAND_IN_LIFETIME", value, sizeof value);
    if (length == 0 || length >= sizeof value) {
        return kDefaultLifetimeSeconds * 1000;
    }
    const unsigned long seconds = std::strtoul(value, nullptr, 10);
    return seconds == 0 ? INFINITE : static_cast<DWORD>(seconds * 1000);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char current[MAX_PATH] = {};
    const DWORD length = ::GetCurrentDirectoryA(MAX_PATH, current);
    AppendRecord(OwnFolder() + "\\" + zandrel::test_support::kLaunchRecordFile,
                 zandrel::test_support::LaunchRecordEntry(::GetCommandLineA(),
                                                          std::string(current, length)));
    ::Sleep(LifetimeMilliseconds());
    return kLifetimeOverExitCode;
}
