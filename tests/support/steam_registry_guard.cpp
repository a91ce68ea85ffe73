#include "support/steam_registry_guard.h"

#include "files/unique_handle.h"

namespace zandrel::test_support {

SteamRegistryGuard::SteamRegistryGuard() {
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kSteamKey, 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return;
    }
    keyExisted = true;
    files::UniqueRegistryKey key(opened);
    for (DWORD index = 0;; ++index) {
        char name[16384];
        DWORD nameLength = sizeof(name);
        DWORD type = 0;
        DWORD size = 0;
        if (::RegEnumValueA(key.Get(), index, name, &nameLength, nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS) {
            break;
        }
        SavedValue value{name, type, std::vector<BYTE>(size)};
        ::RegQueryValueExA(key.Get(), name, nullptr, &value.type, value.data.data(), &size);
        value.data.resize(size);
        saved.push_back(std::move(value));
    }
}

SteamRegistryGuard::~SteamRegistryGuard() {
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kSteamKey);
    if (!keyExisted) {
        return;
    }
    HKEY created = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, kSteamKey, 0, nullptr, 0, KEY_WRITE, nullptr, &created,
                          nullptr) != ERROR_SUCCESS) {
        return;
    }
    files::UniqueRegistryKey key(created);
    for (const SavedValue& value : saved) {
        ::RegSetValueExA(key.Get(), value.name.c_str(), 0, value.type, value.data.data(),
                         static_cast<DWORD>(value.data.size()));
    }
}

bool SteamRegistryGuard::Set(const std::string& name, const std::string& value) const {
    HKEY created = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, kSteamKey, 0, nullptr, 0, KEY_WRITE, nullptr, &created,
                          nullptr) != ERROR_SUCCESS) {
        return false;
    }
    files::UniqueRegistryKey key(created);
    return ::RegSetValueExA(key.Get(), name.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

void SteamRegistryGuard::Remove(const std::string& name) const {
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kSteamKey, 0, KEY_WRITE, &opened) == ERROR_SUCCESS) {
        files::UniqueRegistryKey key(opened);
        ::RegDeleteValueA(key.Get(), name.c_str());
    }
}

}  // namespace zandrel::test_support
