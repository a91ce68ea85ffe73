#include "steam_test_support.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace zandrel::steam::testing {
namespace {

std::wstring StandInSource() {
    std::wstring path = L"" ZANDREL_STEAM_STAND_IN;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

}  // namespace

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    wchar_t base[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, base);
    path = std::wstring(base) + L"zandrel-steam-" + std::to_wstring(::GetCurrentProcessId()) +
           L"-" + std::to_wstring(++counter);
    RemoveTree(path);
    // A test must never go on in a folder that is not its own: no folder ends the program.
    if (!::CreateDirectoryW(path.c_str(), nullptr)) {
        std::fprintf(stderr, "cannot make the temporary folder %ls (error %lu)\n", path.c_str(),
                     ::GetLastError());
        std::abort();
    }
}

TempFolder::~TempFolder() {
    RemoveTree(path);
}

std::wstring TempFolder::operator/(std::wstring_view name) const {
    return path + L"\\" + std::wstring(name);
}

std::vector<std::wstring> FolderEntries(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    files::UniqueFindHandle search(::FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (search) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") {
                names.push_back(name);
            }
        } while (::FindNextFileW(search.Get(), &found));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool CopyStandIn(const std::wstring& exePath) {
    return ::CopyFileW(StandInSource().c_str(), exePath.c_str(), FALSE) != 0;
}

std::optional<StandIn> StandIn::Start(const std::wstring& exePath, StandInOptions options) {
    if (::GetFileAttributesW(exePath.c_str()) == INVALID_FILE_ATTRIBUTES && !CopyStandIn(exePath)) {
        return std::nullopt;
    }
    std::wstring commandLine = L"\"" + exePath + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    // The lifetime reaches the stand-in through the environment it inherits.
    constexpr const wchar_t* kLifetime = L"ZANDREL_STAND_IN_LIFETIME";
    wchar_t before[32] = {};
    const DWORD beforeLength = ::GetEnvironmentVariableW(kLifetime, before, 32);
    if (options.lifetimeSeconds > 0) {
        ::SetEnvironmentVariableW(kLifetime, std::to_wstring(options.lifetimeSeconds).c_str());
    }
    // Started suspended when it is to be made unendable, so no one sees it before that.
    const DWORD flags = options.unendable ? CREATE_SUSPENDED : 0;
    const BOOL created = ::CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr,
                                          FALSE, flags, nullptr, nullptr, &startup, &started);
    if (options.lifetimeSeconds > 0) {
        ::SetEnvironmentVariableW(kLifetime,
                                  beforeLength > 0 && beforeLength < 32 ? before : nullptr);
    }
    if (!created) {
        return std::nullopt;
    }
    files::UniqueHandle thread(started.hThread);
    StandIn standIn(files::UniqueHandle(started.hProcess), started.dwProcessId);
    if (options.unendable) {
        const bool denied = test_support::DenyTermination(standIn.process.Get());
        ::ResumeThread(thread.Get());
        if (!denied) {
            return std::nullopt;
        }
    }
    return standIn;
}

StandIn::~StandIn() {
    if (process && Running()) {
        ::TerminateProcess(process.Get(), 1);
        ::WaitForSingleObject(process.Get(), 10000);
    }
}

bool StandIn::Running() const {
    return ::WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> StandIn::ExitCode() const {
    DWORD code = 0;
    if (Running() || !::GetExitCodeProcess(process.Get(), &code)) {
        return std::nullopt;
    }
    return code;
}

bool StandIn::WaitForEnd() const {
    return ::WaitForSingleObject(process.Get(), 10000) == WAIT_OBJECT_0;
}

LaunchChoice FakeLaunchWindow::Choice() const {
    LaunchChoice choice;
    if (selectedRow >= 1 && static_cast<size_t>(selectedRow) <= rows.size()) {
        choice.regionName = rows[static_cast<size_t>(selectedRow) - 1];
    }
    choice.parameters = parameters;
    return choice;
}

void FakeLaunchWindow::ShowMessage(std::string_view title,
                                   std::string_view text,
                                   MessageIcon icon) {
    messages.push_back({std::string(title), std::string(text), icon});
    if (onMessage) {
        onMessage();
    }
}

void FakeLaunchWindow::PumpPendingEvents() {
    ++pumpCount;
    if (onPump) {
        onPump();
    }
}

}  // namespace zandrel::steam::testing
