#include "steam_test_support.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace zandrel::steam::testing {
namespace {

std::string StandInSource() {
    std::string path = ZANDREL_STEAM_STAND_IN;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    char base[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, base);
    path = std::string(base) + "zandrel-steam-" + std::to_string(::GetCurrentProcessId()) + "-" +
           std::to_string(++counter);
    RemoveTree(path);
    ::CreateDirectoryA(path.c_str(), nullptr);
}

TempFolder::~TempFolder() {
    RemoveTree(path);
}

std::string TempFolder::operator/(std::string_view name) const {
    return path + "\\" + std::string(name);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    files::UniqueFindHandle search(::FindFirstFileA((folder + "\\*").c_str(), &found));
    if (search) {
        do {
            const std::string name = found.cFileName;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        } while (::FindNextFileA(search.Get(), &found));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool CopyStandIn(const std::string& exePath) {
    return ::CopyFileA(StandInSource().c_str(), exePath.c_str(), FALSE) != 0;
}

std::optional<StandIn> StandIn::Start(const std::string& exePath) {
    if (::GetFileAttributesA(exePath.c_str()) == INVALID_FILE_ATTRIBUTES && !CopyStandIn(exePath)) {
        return std::nullopt;
    }
    std::string commandLine = "\"" + exePath + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!::CreateProcessA(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &started)) {
        return std::nullopt;
    }
    files::UniqueHandle thread(started.hThread);
    return StandIn(files::UniqueHandle(started.hProcess), started.dwProcessId);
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

bool StandIn::WaitForEnd() const {
    return ::WaitForSingleObject(process.Get(), 10000) == WAIT_OBJECT_0;
}

std::string FakeLaunchWindow::RegionRowText(int row) {
    if (row < 1 || static_cast<size_t>(row) > rows.size()) {
        return {};
    }
    return rows[static_cast<size_t>(row) - 1];
}

std::string FakeLaunchWindow::ParametersText() {
    const size_t index = std::min(parametersRead, parameters.size() - 1);
    ++parametersRead;
    return parameters[index];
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
