#pragma once

#include <optional>
#include <string_view>

#include "files/path.h"
#include "steam/config_servers.h"

// Reading Steam's config.vdf to see which servers it names: Steam's own file, which it may
// hold open and rewrite. It is only ever opened for reading. Windows only.
namespace zandrel::steam {

// The servers that the regular file at `path` names (ReadConfigServers). The file is sized
// before anything is read, and one over files::kMaxWholeFileBytes (the most the launch's
// rewrite reads) is not read at all; it is opened with every sharing mode, so Steam may go on
// writing it. nullopt when it cannot be opened or read, is a folder, a reparse point (a
// symbolic link or a junction) or not a file on disk, is over the limit, or is no
// configuration (ReadConfigServers gives none).
std::optional<ConfigServers> ReadConfigServersFile(files::PathView path);

// The same for <steamPath>\config\config.vdf; nullopt for an empty `steamPath`.
std::optional<ConfigServers> ReadSteamConfigServers(std::wstring_view steamPath);

}  // namespace zandrel::steam
