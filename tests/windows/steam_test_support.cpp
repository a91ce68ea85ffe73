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

void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA found{};
    files::UniqueFindHandle search(::FindFirstFileA((path + "\\*").c_str(), &found));
    if (search) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") {
                continue;
            }
            const std::string child = path + "\\" + name;
            ::SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveTree(child);
            } else {
                ::DeleteFileA(child.c_str());
            }
        } while (::FindNextFileA(search.Get(), &found));
    }
    ::RemoveDirectoryA(path.c_str());
}

bool WriteBytes(const std::string& path, std::string_view bytes) {
    files::UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file &&
           ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                       nullptr) &&
           written == bytes.size();
}

std::optional<std::string> ReadBytes(const std::string& path) {
    files::UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return std::nullopt;
    }
    std::string bytes(::GetFileSize(file.Get(), nullptr), '\0');
    DWORD read = 0;
    if (!bytes.empty() &&
        (!::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
         read != bytes.size())) {
        return std::nullopt;
    }
    return bytes;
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

std::optional<StandIn> StandIn::Start(const std::string& exePath,
                                      const std::string& arguments,
                                      const std::string& recordFile) {
    if (::GetFileAttributesA(exePath.c_str()) == INVALID_FILE_ATTRIBUTES && !CopyStandIn(exePath)) {
        return std::nullopt;
    }
    if (!recordFile.empty()) {
        ::SetEnvironmentVariableA("ZANDREL_RECORD_FILE", recordFile.c_str());
    }
    std::string commandLine = "\"" + exePath + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    const BOOL ok = ::CreateProcessA(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                                     0, nullptr, nullptr, &startup, &started);
    ::SetEnvironmentVariableA("ZANDREL_RECORD_FILE", nullptr);
    if (!ok) {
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

std::optional<std::string> WaitForFile(const std::string& path) {
    for (int i = 0; i < 200; ++i) {
        if (auto bytes = ReadBytes(path)) {
            return bytes;
        }
        ::Sleep(50);
    }
    return std::nullopt;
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
