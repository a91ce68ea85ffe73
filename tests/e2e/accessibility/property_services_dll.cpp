// The recording property services as an in-process COM server, for a program of its own to
// create: the accessibility journeys register this DLL as the class CLSID_AccPropServices
// while they run. Each call becomes one line (UTF-16, CR LF) at the end of
// property-calls.txt in the DLL's own folder, written as it is made.
#include <windows.h>

#include <string>

#include "files/unique_handle.h"
#include "support/property_services_recorder.h"

namespace {

HMODULE self = nullptr;

std::wstring RecordPath() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(self, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.rfind(L'\\') + 1) + L"property-calls.txt";
}

void Append(const std::wstring& line) {
    const zandrel::files::UniqueHandle file(
        ::CreateFileW(RecordPath().c_str(), FILE_APPEND_DATA,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return;
    }
    const std::wstring text = line + L"\r\n";
    DWORD written = 0;
    ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)),
                &written, nullptr);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        self = instance;
    }
    return TRUE;
}

// Every class asked for gets the recorder: only CLSID_AccPropServices is registered to it.
extern "C" __declspec(dllexport) HRESULT WINAPI
    DllGetClassObject(REFCLSID, REFIID id, void** object) {
    IClassFactory* factory = zandrel::test_support::NewPropertyServicesFactory(Append);
    const HRESULT result = factory->QueryInterface(id, object);
    factory->Release();
    return result;
}

// Kept to the end of the process: the program holds the object it made until then.
extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
    return S_FALSE;
}
