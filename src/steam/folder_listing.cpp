#include "steam/folder_listing.h"

#include <windows.h>

#include "files/unique_handle.h"

namespace zandrel::steam {

std::vector<std::string> ListFolderFiles(std::string_view folder,
                                         std::string_view subfolder,
                                         bool withSubfolder) {
    // With an empty subfolder the pattern has doubled backslashes, which the search takes as
    // one separator.
    std::string pattern(folder);
    pattern.append("\\");
    pattern.append(subfolder);
    pattern.append("\\*.*");

    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    files::UniqueFindHandle search(::FindFirstFileA(pattern.c_str(), &found));
    if (!search) {
        return names;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            continue;
        }
        std::string name;
        if (withSubfolder) {
            name.append(subfolder);
            name.push_back('\\');
        }
        name.append(found.cFileName);
        names.push_back(std::move(name));
    } while (::FindNextFileA(search.Get(), &found));
    return names;
}

}  // namespace zandrel::steam
