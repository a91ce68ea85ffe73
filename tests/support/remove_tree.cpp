#include "support/remove_tree.h"

#include <windows.h>

#include "files/unique_handle.h"

namespace zandrel::test_support {

bool RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    const files::UniqueFindHandle search(::FindFirstFileW((path + L"\\*").c_str(), &found));
    if (search) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring child = path + L"\\" + name;
            ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveTree(child);
            } else {
                ::DeleteFileW(child.c_str());
            }
        } while (::FindNextFileW(search.Get(), &found));
    }
    return ::RemoveDirectoryW(path.c_str()) != FALSE;
}

}  // namespace zandrel::test_support
