#include "steam/folder_listing.h"

#include <windows.h>

#include "files/unique_handle.h"

namespace zandrel::steam {

std::vector<std::wstring> ListFolderFiles(std::wstring_view folder,
                                          std::wstring_view subfolder,
                                          bool withSubfolder) {
    // With an empty subfolder the pattern has doubled backslashes, which the search takes as
    // one separator.
    std::wstring pattern(folder);
    pattern.append(L"\\");
    pattern.append(subfolder);
    pattern.append(L"\\*.*");

    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    files::UniqueFindHandle search(::FindFirstFileW(pattern.c_str(), &found));
    if (!search) {
        return names;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            continue;
        }
        std::wstring name;
        if (withSubfolder) {
            name.append(subfolder);
            name.push_back(L'\\');
        }
        name.append(found.cFileName);
        names.push_back(std::move(name));
    } while (::FindNextFileW(search.Get(), &found));
    return names;
}

}  // namespace zandrel::steam
