// A stand-in for the Steam client in the tests of the steam routines. Copied under names such
// as steam.exe, it runs until it is terminated (or a minute has passed, so that a failed test
// leaves nothing running for long). With ZANDREL_RECORD_FILE in its environment it first
// writes its command line and its working folder there, one per line. With the arguments
// "--hold <path>" it first opens <path> without sharing and keeps it open, and then writes
// "<path>.held" to show that it does.
#include <windows.h>

#include <string>

namespace {

constexpr DWORD kLifetimeMilliseconds = 60000;

bool WriteWhole(const std::string& path, const std::string& bytes) {
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const BOOL ok =
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok && written == bytes.size();
}

void WriteRecord() {
    char recordPath[MAX_PATH] = {};
    if (::GetEnvironmentVariableA("ZANDREL_RECORD_FILE", recordPath, MAX_PATH) == 0) {
        return;
    }
    char folder[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, folder);
    // Written under another name first, so the test never reads half a record.
    const std::string partial = std::string(recordPath) + ".partial";
    if (WriteWhole(partial, std::string(::GetCommandLineA()) + "\n" + folder + "\n")) {
        ::MoveFileExA(partial.c_str(), recordPath, MOVEFILE_REPLACE_EXISTING);
    }
}

}  // namespace

int main(int argc, char** argv) {
    WriteRecord();
    HANDLE held = INVALID_HANDLE_VALUE;
    if (argc >= 3 && std::string(argv[1]) == "--hold") {
        held = ::CreateFileA(argv[2], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held == INVALID_HANDLE_VALUE) {
            return 2;
        }
        WriteWhole(std::string(argv[2]) + ".held", "");
    }
    ::Sleep(kLifetimeMilliseconds);
    if (held != INVALID_HANDLE_VALUE) {
        ::CloseHandle(held);
    }
    return 0;
}
