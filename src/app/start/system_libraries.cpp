#include "app/start/system_libraries.h"

#include <windows.h>

#include <array>

#include "files/system_library.h"

namespace zandrel::app {
namespace {

// DLLs that Windows' own controls load by name while the program runs: the themes of the
// common controls 6 (uxtheme.dll) and the blending that theme drawing asks for (msimg32.dll).
// Taken from the system folder by full path before the first window and kept to the end, they
// are already in the process when asked for by name, so such a load never searches the
// program's folder, as Windows 7 without the update that brings SetDefaultDllDirectories, and
// Wine, still do.
constexpr std::array<const wchar_t*, 2> kLoadedByName = {L"uxtheme.dll", L"msimg32.dll"};

std::array<files::SystemLibrary, kLoadedByName.size()> heldLibraries;

}  // namespace

void LoadLibrariesFromSystemFolderOnly() {
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void*>(::GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDefault != nullptr) {
        setDefault(0x00000800);  // LOAD_LIBRARY_SEARCH_SYSTEM32
    }
    ::SetDllDirectoryW(L"");
    for (size_t i = 0; i < kLoadedByName.size(); ++i) {
        heldLibraries[i] = files::SystemLibrary::Load(kLoadedByName[i]);
    }
}

}  // namespace zandrel::app
