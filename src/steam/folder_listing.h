#pragma once

#include <string>
#include <string_view>
#include <vector>

// The file names in a folder, in UTF-16 as Windows gives them. Windows only.
namespace zandrel::steam {

// The long names of the files (not folders; hidden, system and read-only files included)
// that the search "<folder>\<subfolder>\*.*" finds, in the order the search returns them;
// with `withSubfolder` each name is prefixed with `subfolder` and a backslash. Empty when the
// folder does not exist or holds no files.
std::vector<std::wstring> ListFolderFiles(std::wstring_view folder,
                                          std::wstring_view subfolder,
                                          bool withSubfolder);

}  // namespace zandrel::steam
