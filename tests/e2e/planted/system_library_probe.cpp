// Loads msimg32.dll on demand through files::SystemLibrary and finds AlphaBlend in it. Exit
// code 0: loaded from the system folder with the export found; 1: not loaded or not found;
// 2: loaded from another folder.
#include <windows.h>

#include <string>

#include "files/system_library.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const zandrel::files::SystemLibrary library =
        zandrel::files::SystemLibrary::Load(L"msimg32.dll");
    using AlphaBlendProc =
        BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
    if (!library || library.Find<AlphaBlendProc>("AlphaBlend") == nullptr) {
        return 1;
    }
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(library.Get(), path, MAX_PATH);
    wchar_t system[MAX_PATH] = {};
    const UINT systemLength = ::GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring loaded(path, length);
    const std::wstring folder = loaded.substr(0, loaded.find_last_of(L'\\'));
    return ::CompareStringOrdinal(folder.c_str(), -1, system, static_cast<int>(systemLength),
                                  TRUE) == CSTR_EQUAL
               ? 0
               : 2;
}
