#include "support/unix_link.h"

#include <windows.h>

#include "files/unique_handle.h"
#include "support/file_bytes.h"

namespace zandrel::test_support {
namespace {

// Starts /bin/<program> with `arguments` in `folder`; true when it started.
bool StartUnixProgram(const std::wstring& folder,
                      const std::wstring& program,
                      const std::wstring& arguments) {
    const std::wstring path = L"Z:\\bin\\" + program;
    std::wstring commandLine = L"/bin/" + program + L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.c_str(), &startup, &started)) {
        return false;
    }
    const files::UniqueHandle process(started.hProcess);
    const files::UniqueHandle thread(started.hThread);
    return true;
}

bool Exists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Waits up to 20 s for `condition`.
template <typename Condition>
bool WaitFor(Condition condition) {
    for (int i = 0; i < 400; ++i) {
        if (condition()) {
            return true;
        }
        ::Sleep(50);
    }
    return condition();
}

}  // namespace

bool MakeUnixSymbolicLink(const std::wstring& folder,
                          const std::string& target,
                          const std::string& linkName) {
    const std::wstring wideTarget(target.begin(), target.end());  // ASCII
    const std::wstring wideName(linkName.begin(), linkName.end());
    const std::wstring link = folder + L"\\" + wideName;
    return StartUnixProgram(folder, L"ln", L"-s \"" + wideTarget + L"\" \"" + wideName + L"\"") &&
           WaitFor([&] { return Exists(link); });
}

LinkFolder::LinkFolder(const std::wstring& parentFolder, const std::wstring& folderName)
    : parent(parentFolder), name(folderName), path(parentFolder + L"\\" + folderName) {
    ::CreateDirectoryW(path.c_str(), nullptr);
}

bool LinkFolder::LinkToMovedFile(const std::string& fileName, std::string_view bytes) const {
    const std::wstring wideName(fileName.begin(), fileName.end());  // ASCII
    return ::CreateDirectoryW(File(L"moved").c_str(), nullptr) &&
           WriteBytes(File(L"moved\\" + wideName), bytes) &&
           MakeUnixSymbolicLink(path, "moved/" + fileName, fileName);
}

LinkFolder::~LinkFolder() {
    if (StartUnixProgram(parent, L"rm", L"-rf \"" + name + L"\"")) {
        WaitFor([&] { return !Exists(path); });
    }
}

}  // namespace zandrel::test_support
