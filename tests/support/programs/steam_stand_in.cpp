// Stands in for steam.exe in the tests and in the demo. Copied under names such as steam.exe,
// it appends its command line and its working folder, as Windows gives them in UTF-16, to
// "launch-record.txt" in its own folder (support/launch_record.h reads the entries), then stays
// running without a window until it is terminated, as the real client would.
//
// So that a failed test leaves nothing running for long, it ends by itself with exit code 3
// after ZANDREL_STAND_IN_LIFETIME seconds (60 when the variable is not set); "0" keeps it
// running until it is terminated, as the demo needs. The exit code differs from the 0 that the
// program's own termination gives, so an ended lifetime never passes for that.
#include <windows.h>

#include <cwchar>
#include <iterator>
#include <string>

#include "files/unique_handle.h"
#include "support/launch_record.h"

namespace {

constexpr DWORD kDefaultLifetimeSeconds = 60;
constexpr int kLifetimeOverExitCode = 3;

std::wstring OwnFolder() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    const size_t slash = folder.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
}

// One write with the whole entry, so that a reader meets either none of it or all of it
// (but for a write cut short, which the reader leaves out as an entry being written).
void AppendRecord(const std::wstring& path, const std::string& bytes) {
    const zandrel::files::UniqueHandle file(::CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                                          FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
        DWORD written = 0;
        ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
}

DWORD LifetimeMilliseconds() {
    wchar_t value[32] = {};
    const DWORD length =
        ::GetEnvironmentVariableW(L"ZANDREL_STAND_IN_LIFETIME", value, std::size(value));
    if (length == 0 || length >= std::size(value)) {
        return kDefaultLifetimeSeconds * 1000;
    }
    const unsigned long seconds = std::wcstoul(value, nullptr, 10);
    return seconds == 0 ? INFINITE : static_cast<DWORD>(seconds * 1000);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    wchar_t current[MAX_PATH] = {};
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, current);
    AppendRecord(OwnFolder() + L"\\" + zandrel::test_support::kLaunchRecordFile,
                 zandrel::test_support::LaunchRecordEntry(::GetCommandLineW(),
                                                          std::wstring(current, length)));
    ::Sleep(LifetimeMilliseconds());
    return kLifetimeOverExitCode;
}
