#include "support/remove_tree.h"

#include <windows.h>

#include "files/unique_handle.h"

namespace zandrel::test_support {

bool RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA found{};
    const files::UniqueFindHandle search(::FindFirstFileA((path + "\\*").c_str(), &found));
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
    return ::RemoveDirectoryA(path.c_str()) != FALSE;
}

}  // namespace zandrel::test_support
