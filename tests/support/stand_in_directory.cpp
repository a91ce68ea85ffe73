#include "support/stand_in_directory.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/remove_tree.h"

namespace zandrel::test_support {

namespace {

constexpr DWORD kStartLimitMs = 60000;

std::wstring TempFolderPath() {
    wchar_t temp[MAX_PATH] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp, length);
}

std::wstring AsciiWide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

}  // namespace

StandInDirectory::StandInDirectory(const std::string& listenAddress,
                                   const std::string& mode,
                                   const std::wstring& answersFolder,
                                   const std::vector<Replacement>& replacements)
    : address(listenAddress) {
    static std::atomic<unsigned> counter{0};
    const std::wstring tag =
        std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    folder = TempFolderPath() + L"zandrel-directory-" + tag;
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring readyName = L"zandrel-directory-ready-" + tag;
    const std::wstring stopName = L"zandrel-directory-stop-" + tag;
    ready.Reset(::CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
    stop.Reset(::CreateEventW(nullptr, TRUE, FALSE, stopName.c_str()));
    release.Reset(::CreateEventW(nullptr, TRUE, FALSE, (stopName + L"-release").c_str()));
    std::wstring command = std::wstring(L"\"") + L"" ZANDREL_DIRECTORY_STAND_IN + L"\" " +
                           AsciiWide(address) + L" " + AsciiWide(mode) + L" \"" + answersFolder +
                           L"\" \"" + folder + L"\\port\" " + readyName + L" " + stopName + L" \"" +
                           folder + L"\\requests\"";
    for (const Replacement& replacement : replacements) {
        command += L" \"" + AsciiWide(replacement.from + "=" + replacement.to) + L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!ready || !stop || !release ||
        !::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info)) {
        return;
    }
    process.Reset(info.hProcess);
    files::UniqueHandle thread(info.hThread);
    const HANDLE waits[] = {ready.Get(), process.Get()};
    if (::WaitForMultipleObjects(2, waits, FALSE, kStartLimitMs) == WAIT_OBJECT_0) {
        std::ifstream(std::filesystem::path(folder + L"\\port")) >> port;
    }
}

StandInDirectory::~StandInDirectory() {
    if (process) {
        ::SetEvent(stop.Get());
        if (::WaitForSingleObject(process.Get(), kStartLimitMs) != WAIT_OBJECT_0) {
            ::TerminateProcess(process.Get(), 1);
            ::WaitForSingleObject(process.Get(), kStartLimitMs);
        }
    }
    RemoveTree(folder);
}

std::string StandInDirectory::Url() const {
    return "http://" + address + ":" + std::to_string(port);
}

std::vector<std::string> StandInDirectory::Requests() const {
    std::vector<std::string> lines;
    std::ifstream log(std::filesystem::path(folder + L"\\requests"), std::ios::binary);
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
    }
    return lines;
}

size_t StandInDirectory::AnsweredCount() const {
    std::ifstream log(std::filesystem::path(folder + L"\\requests-answered"), std::ios::binary);
    size_t count = 0;
    for (std::string line; std::getline(log, line);) {
        ++count;
    }
    return count;
}

void StandInDirectory::Release() const {
    ::SetEvent(release.Get());
}

}  // namespace zandrel::test_support
