#pragma once

// The Steam client's registry key of the test prefix, saved before a test and put back after.
#include <windows.h>

#include <string>
#include <vector>

namespace zandrel::test_support {

inline constexpr const wchar_t* kSteamKey = L"Software\\Valve\\Steam";

// Saves the values of HKCU\Software\Valve\Steam and puts them back (or removes the key when
// there was none) at the end; sets and removes values in between.
class SteamRegistryGuard {
  public:
    SteamRegistryGuard();
    SteamRegistryGuard(const SteamRegistryGuard&) = delete;
    SteamRegistryGuard& operator=(const SteamRegistryGuard&) = delete;
    ~SteamRegistryGuard();
    bool Set(const std::wstring& name, const std::wstring& value) const;
    void Remove(const std::wstring& name) const;

  private:
    struct SavedValue {
        std::wstring name;
        DWORD type;
        std::vector<BYTE> data;
    };
    bool keyExisted = false;
    std::vector<SavedValue> saved;
};

}  // namespace zandrel::test_support
