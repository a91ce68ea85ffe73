// Stands in for steam.exe: appends its command line and its working folder, one line each, to
// "launch-record.txt" in its own folder, then stays running without a window until it is
// terminated, as the real client would.
#include <windows.h>

#include <string>

namespace {

std::string OwnFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    const size_t slash = folder.find_last_of('\\');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

void AppendRecord(const std::string& path, const std::string& bytes) {
    HANDLE file = ::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char current[MAX_PATH] = {};
    const DWORD length = ::GetCurrentDirectoryA(MAX_PATH, current);
    std::string record = "command line: ";
    record += ::GetCommandLineA();
    record += "\r\nworking folder: ";
    record.append(current, length);
    record += "\r\n";
    AppendRecord(OwnFolder() + "\\launch-record.txt", record);
    for (;;) {
        ::Sleep(1000);
    }
}
