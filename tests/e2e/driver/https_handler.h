#pragma once

// The Wine prefix's handler of https addresses, replaced by a recording stand-in for a test, so
// that no browser opens and what Explorer handed on can be read.
#include <windows.h>

#include <optional>
#include <string>

#include "driver/driver.h"
#include "files/unique_handle.h"

namespace zandrel::e2e {

inline constexpr wchar_t kHttpsOpenKey[] = L"Software\\Classes\\https\\shell\\open";

// The prefix's handler of https addresses, replaced for the test and put back afterwards.
// The replacement takes its address through DDE, as some browsers do: the shell then waits
// for the handler to become idle before it goes on, and the stand-in never does, so Explorer
// stays running, and readable, until the test ends it.
class HttpsHandlerGuard {
  public:
    explicit HttpsHandlerGuard(const std::wstring& command) {
        HKEY opened = nullptr;
        if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kHttpsOpenKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &opened, nullptr) != ERROR_SUCCESS) {
            return;
        }
        openKey.Reset(opened);
        saved = ReadDefault(L"command");
        DWORD disposition = 0;
        HKEY dde = nullptr;
        if (::RegCreateKeyExW(openKey.Get(), L"ddeexec", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &dde, &disposition) != ERROR_SUCCESS) {
            return;
        }
        ::RegCloseKey(dde);
        createdDde = disposition == REG_CREATED_NEW_KEY;
        replaced = createdDde && SetDefault(L"command", command) && SetDefault(L"ddeexec", L"%1");
    }
    HttpsHandlerGuard(const HttpsHandlerGuard&) = delete;
    HttpsHandlerGuard& operator=(const HttpsHandlerGuard&) = delete;
    ~HttpsHandlerGuard() {
        if (!openKey) {
            return;
        }
        if (createdDde) {
            ::RegDeleteKeyW(openKey.Get(), L"ddeexec");
        }
        if (saved) {
            static_cast<void>(SetDefault(L"command", *saved));
        }
    }

    [[nodiscard]] bool Replaced() const { return replaced; }

  private:
    [[nodiscard]] std::optional<std::wstring> ReadDefault(const wchar_t* subkey) const {
        wchar_t value[1024] = {};
        DWORD size = sizeof(value) - sizeof(wchar_t);
        if (::RegGetValueW(openKey.Get(), subkey, nullptr, RRF_RT_REG_SZ, nullptr, value, &size) !=
            ERROR_SUCCESS) {
            return std::nullopt;
        }
        return std::wstring(value);
    }
    [[nodiscard]] bool SetDefault(const wchar_t* subkey, const std::wstring& text) const {
        return ::RegSetKeyValueW(openKey.Get(), subkey, nullptr, REG_SZ, text.c_str(),
                                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) ==
               ERROR_SUCCESS;
    }

    files::UniqueRegistryKey openKey;
    std::optional<std::wstring> saved;
    bool createdDde = false;
    bool replaced = false;
};

// The folder (below a test's scratch folder) of the recording https handler.
inline constexpr wchar_t kRecordingHandlerFolder[] = L"handler";

// Copies `recorder` (a program that records how it was started) to "handler\handler.exe" in
// `folder` and makes the copy the https handler through `guard`, which puts the old one back
// when it goes. The copy's path; empty when the copy or the replacement failed.
inline std::wstring InstallRecordingHandler(const ScratchFolder& folder,
                                            const std::wstring& recorder,
                                            std::optional<HttpsHandlerGuard>& guard) {
    const std::wstring name = std::wstring(kRecordingHandlerFolder) + L"\\handler.exe";
    if (!folder.CreateFolder(kRecordingHandlerFolder) || folder.CopyIn(recorder, name).empty()) {
        return {};
    }
    const std::wstring handler = folder.File(name);
    guard.emplace(L"\"" + handler + L"\" \"%1\"");
    return guard->Replaced() ? handler : std::wstring();
}

}  // namespace zandrel::e2e
