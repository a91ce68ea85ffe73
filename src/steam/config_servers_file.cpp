#include "steam/config_servers_file.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <string>

#include "files/unique_handle.h"
#include "files/whole_file.h"

namespace zandrel::steam {

std::optional<ConfigServers> ReadConfigServersFile(files::PathView path) {
    const std::wstring ownPath(path);
    // The link itself is opened, never what it points at; a folder does not open without
    // backup semantics.
    const files::UniqueHandle file(::CreateFileW(
        ownPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file || ::GetFileType(file.Get()) != FILE_TYPE_DISK) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    LARGE_INTEGER size{};
    if (!::GetFileInformationByHandle(file.Get(), &information) ||
        (information.dwFileAttributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        !::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > files::kMaxWholeFileBytes) {
        return std::nullopt;
    }
    std::string bytes;
    try {
        bytes.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    size_t filled = 0;
    while (filled < bytes.size()) {
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(bytes.size() - filled, 0x100000));
        DWORD read = 0;
        if (!::ReadFile(file.Get(), bytes.data() + filled, wanted, &read, nullptr)) {
            return std::nullopt;
        }
        if (read == 0) {
            break;  // shrunk meanwhile: what there is
        }
        filled += read;
    }
    bytes.resize(filled);
    return ReadConfigServers(bytes);
}

std::optional<ConfigServers> ReadSteamConfigServers(std::wstring_view steamPath) {
    if (steamPath.empty()) {
        return std::nullopt;
    }
    std::wstring path(steamPath);
    path.append(L"\\config\\config.vdf");
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return ReadConfigServersFile(path);
}

}  // namespace zandrel::steam
