#include "steam/steam_file.h"

#include <string>
#include <utility>

namespace zandrel::steam {

std::optional<OpenedSteamFile> OpenSteamFile(files::PathView path) {
    const std::wstring ownPath(path);
    // The reparse-point flag opens a link itself; a folder does not open without backup
    // semantics.
    files::UniqueHandle file(::CreateFileW(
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
        !::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) {
        return std::nullopt;
    }
    return OpenedSteamFile{.handle = std::move(file),
                           .size = static_cast<unsigned long long>(size.QuadPart)};
}

}  // namespace zandrel::steam
