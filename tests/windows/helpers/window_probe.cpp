// Started by the tests of StartProcess: records how it was asked to show its window, in
// "window-record.txt" beside itself:
//
//   uses show window: <1 when STARTF_USESHOWWINDOW is set, else 0>\r\n
//   show window: <wShowWindow>\r\n
//   visible: <1 or 0: its first window after ShowWindow with the show command of WinMain>\r\n
//
// With the argument "--no-window" it makes no window (so none shows on the tests' display)
// and records "visible: -". It ends once the record is written.
#include <windows.h>

#include <string>

#include "files/unique_handle.h"

namespace {

std::wstring RecordPath() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring record(path, length);
    record.resize(record.find_last_of(L'\\') + 1);
    return record + L"window-record.txt";
}

// Whether the first window of this process is visible after it is shown as Windows asks every
// program to show it: with the show command handed to WinMain.
bool ShowsFirstWindow(int showCommand) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ZandrelWindowProbe";
    ::RegisterClassW(&windowClass);
    // Far off the screen and never activated by the user, should it show.
    HWND window = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, windowClass.lpszClassName,
                                    L"probe", WS_POPUP, -32000, -32000, 10, 10, nullptr, nullptr,
                                    windowClass.hInstance, nullptr);
    ::ShowWindow(window, showCommand);
    const bool visible = ::IsWindowVisible(window) != FALSE;
    ::DestroyWindow(window);
    return visible;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int showCommand) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    ::GetStartupInfoW(&startup);
    const bool makeWindow = std::string(commandLine).find("--no-window") == std::string::npos;
    std::string record = "uses show window: ";
    record += (startup.dwFlags & STARTF_USESHOWWINDOW) ? "1" : "0";
    record += "\r\nshow window: " + std::to_string(startup.wShowWindow);
    record += "\r\nvisible: ";
    record += makeWindow ? (ShowsFirstWindow(showCommand) ? "1" : "0") : "-";
    record += "\r\n";
    const zandrel::files::UniqueHandle file(::CreateFileW(RecordPath().c_str(), GENERIC_WRITE, 0,
                                                          nullptr, CREATE_ALWAYS,
                                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    ::WriteFile(file.Get(), record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    return 0;
}
