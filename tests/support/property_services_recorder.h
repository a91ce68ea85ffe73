#pragma once

// A stand-in for Windows' accessible property services (the class CLSID_AccPropServices of
// oleacc.dll, whose Wine copy annotates nothing): it answers every call with S_OK and writes it
// down as one line, the arguments separated by blanks:
//   SetHwndPropStr <window> <object> <child> <property> <text>
//   SetHwndProp <window> <object> <child> <property> <variant type> <value>
//   ClearHwndProps <window> <object> <child> <property>...
// and any other method by its name alone. <window> as WindowWord writes it, <object> and
// <child> in signed decimal (OBJID_CLIENT is -4), <property> "Name", "Description" or
// "LiveSetting" for the identifiers of oleacc.h and UI Automation, otherwise the GUID.
#include <windows.h>

#include <unknwn.h>

#include <cwchar>
#include <functional>
#include <string>

namespace zandrel::test_support {

using CallRecord = std::function<void(const std::wstring& line)>;

// A class factory (one reference, the caller's) whose objects hand each call to `record`.
IClassFactory* NewPropertyServicesFactory(CallRecord record);

// How the lines write `window`: eight hexadecimal digits, upper case.
inline std::wstring WindowWord(HWND window) {
    wchar_t text[16] = {};
    std::swprintf(text, 16, L"%08lX",
                  static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)));
    return text;
}

}  // namespace zandrel::test_support
