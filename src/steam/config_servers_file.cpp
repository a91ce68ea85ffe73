#include "steam/config_servers_file.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <string>

#include "files/whole_file.h"
#include "steam/steam_file.h"

namespace zandrel::steam {

std::optional<ConfigServers> ReadConfigServersFile(files::PathView path) {
    std::optional<OpenedSteamFile> opened = OpenSteamFile(path);
    if (!opened || opened->size > files::kMaxWholeFileBytes) {
        return std::nullopt;
    }
    const HANDLE file = opened->handle.Get();  // not owned
    // Read in pieces, line by line, so a configuration of megabytes costs no more memory than
    // its longest line and one piece.
    constexpr size_t kPieceBytes = 1 << 20;
    std::string piece;
    try {
        piece.resize(kPieceBytes);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    ConfigServersReader reader;
    std::string carried;  // the start of a line that the last piece cut
    unsigned long long left = opened->size;
    while (left > 0) {
        const DWORD wanted = static_cast<DWORD>(std::min<unsigned long long>(left, kPieceBytes));
        DWORD read = 0;
        if (!::ReadFile(file, piece.data(), wanted, &read, nullptr)) {
            return std::nullopt;
        }
        if (read == 0) {
            break;  // shrunk meanwhile: what there is
        }
        left -= read;
        std::string_view rest(piece.data(), read);
        try {
            for (size_t end = rest.find('\n'); end != std::string_view::npos;
                 end = rest.find('\n')) {
                if (carried.empty()) {
                    reader.TakeLine(rest.substr(0, end));
                } else {
                    carried.append(rest.substr(0, end));
                    reader.TakeLine(carried);
                    carried.clear();
                }
                rest.remove_prefix(end + 1);
            }
            carried.append(rest);
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    }
    if (!carried.empty()) {
        reader.TakeLine(carried);
    }
    return std::move(reader).Servers();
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
