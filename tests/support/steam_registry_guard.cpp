#include "support/steam_registry_guard.h"

#include <iterator>

#include "files/unique_handle.h"

namespace zandrel::test_support {

SteamRegistryGuard::SteamRegistryGuard() {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kSteamKey, 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return;
    }
    keyExisted = true;
    files::UniqueRegistryKey key(opened);
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD nameLength = static_cast<DWORD>(std::size(name));
        DWORD type = 0;
        DWORD size = 0;
        if (::RegEnumValueW(key.Get(), index, name, &nameLength, nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS) {
            break;
        }
        SavedValue value{name, type, std::vector<BYTE>(size)};
        ::RegQueryValueExW(key.Get(), name, nullptr, &value.type, value.data.data(), &size);
        value.data.resize(size);
        saved.push_back(std::move(value));
    }
}

SteamRegistryGuard::~SteamRegistryGuard() {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kSteamKey);
    if (!keyExisted) {
        return;
    }
    HKEY created = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kSteamKey, 0, nullptr, 0, KEY_WRITE, nullptr, &created,
                          nullptr) != ERROR_SUCCESS) {
        return;
    }
    files::UniqueRegistryKey key(created);
    for (const SavedValue& value : saved) {
        ::RegSetValueExW(key.Get(), value.name.c_str(), 0, value.type, value.data.data(),
                         static_cast<DWORD>(value.data.size()));
    }
}

bool SteamRegistryGuard::Set(const std::wstring& name, const std::wstring& value) const {
    HKEY created = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kSteamKey, 0, nullptr, 0, KEY_WRITE, nullptr, &created,
                          nullptr) != ERROR_SUCCESS) {
        return false;
    }
    files::UniqueRegistryKey key(created);
    return ::RegSetValueExW(
               key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

void SteamRegistryGuard::Remove(const std::wstring& name) const {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kSteamKey, 0, KEY_WRITE, &opened) == ERROR_SUCCESS) {
        files::UniqueRegistryKey key(opened);
        ::RegDeleteValueW(key.Get(), name.c_str());
    }
}

}  // namespace zandrel::test_support
