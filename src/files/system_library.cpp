#include "files/system_library.h"

#include <string>

namespace zandrel::files {

SystemLibrary SystemLibrary::Load(const wchar_t* fileName) {
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return SystemLibrary();
    }
    std::wstring path(folder, length);
    path += L'\\';
    path += fileName;
    // A full path with LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own imports resolve
    // from its folder first; this works on every Windows version, unlike the
    // LOAD_LIBRARY_SEARCH_* flags that older systems lack without an update.
    return SystemLibrary(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

}  // namespace zandrel::files
