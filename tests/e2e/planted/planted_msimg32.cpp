// A msimg32.dll planted beside a program, as one that came with a download: when it is
// loaded, it leaves the file "planted-dll-loaded.txt" beside itself. It exports AlphaBlend so
// that a program importing it statically does load (and so proves that planting works).
#include <windows.h>

#include <string>

namespace {

void LeaveMark(HINSTANCE self) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(self, path, MAX_PATH);
    std::wstring mark(path, length);
    mark.resize(mark.find_last_of(L'\\') + 1);
    mark += L"planted-dll-loaded.txt";
    HANDLE file = ::CreateFileW(mark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
    }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        LeaveMark(self);
    }
    return TRUE;
}

extern "C" __declspec(dllexport) BOOL WINAPI
    AlphaBlend(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION) {
    return FALSE;
}
