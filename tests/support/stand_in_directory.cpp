#include "support/stand_in_directory.h"

#include <windows.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "support/remove_tree.h"

namespace zandrel::test_support {

namespace {

constexpr DWORD kStartLimitMs = 60000;

std::string TempFolderPath() {
    char temp[MAX_PATH] = {};
    const DWORD length = ::GetTempPathA(MAX_PATH, temp);
    return std::string(temp, length);
}

}  // namespace

StandInDirectory::StandInDirectory(const std::string& listenAddress,
                                   const std::string& mode,
                                   const std::string& answersFolder,
                                   const std::vector<Replacement>& replacements)
    : address(listenAddress) {
    static std::atomic<unsigned> counter{0};
    const std::string tag =
        std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter);
    folder = TempFolderPath() + "zandrel-directory-" + tag;
    ::CreateDirectoryA(folder.c_str(), nullptr);
    const std::string readyName = "zandrel-directory-ready-" + tag;
    const std::string stopName = "zandrel-directory-stop-" + tag;
    ready.Reset(::CreateEventA(nullptr, TRUE, FALSE, readyName.c_str()));
    stop.Reset(::CreateEventA(nullptr, TRUE, FALSE, stopName.c_str()));
    std::string command = std::string("\"") + ZANDREL_DIRECTORY_STAND_IN + "\" " + address + " " +
                          mode + " \"" + answersFolder + "\" \"" + folder + "\\port\" " +
                          readyName + " " + stopName + " \"" + folder + "\\requests\"";
    for (const Replacement& replacement : replacements) {
        command += " \"" + replacement.from + "=" + replacement.to + "\"";
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!ready || !stop ||
        !::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info)) {
        return;
    }
    process.Reset(info.hProcess);
    files::UniqueHandle thread(info.hThread);
    const HANDLE waits[] = {ready.Get(), process.Get()};
    if (::WaitForMultipleObjects(2, waits, FALSE, kStartLimitMs) == WAIT_OBJECT_0) {
        std::ifstream(folder + "\\port") >> port;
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
    std::ifstream log(folder + "\\requests", std::ios::binary);
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace zandrel::test_support
