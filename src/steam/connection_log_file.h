#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "files/path.h"
#include "steam/connection_log.h"
#include "steam/log_read_back.h"

// Reading Steam's connection log from disk: Steam's own file, which it may hold open, grow
// and rotate while it is read. It is only ever opened for reading. Windows only.
namespace zandrel::steam {

// The last `maxBytes` bytes of the regular file at `path` (all of it when it is smaller), and
// whether they begin a line (the byte before them is read for that), opened for reading with every
// sharing mode, so that Steam may go on writing, renaming and deleting it. The size is taken before
// the read, and only that much is read (a file that grows meanwhile gives its older end; one that
// shrinks gives less). nullopt when the file cannot be opened or read, is a folder, a reparse point
// (a symbolic link or a junction) or not a file on disk, or when memory for the bytes runs out.
std::optional<FileTail> ReadFileTail(files::PathView path, size_t maxBytes);

// What the logs of the Steam installation in `steamPath` (the folder as the registry names
// it) show: ReadLogsBack over logs\connection_log.txt and logs\connection_log.previous.txt (which
// holds the part that Steam rotated out), each opened once for all its reads, with `since`
// and `sites` as given. A missing file, or a folder in its place, is no file. A current log that
// exists but cannot be opened or read (held without sharing, locked, a link) gives kUnreadable.
// kNoSteamPath for an empty `steamPath`.
SteamLog ReadSteamLog(std::wstring_view steamPath,
                      std::optional<long long> since,
                      const PingSites& sites = {});

}  // namespace zandrel::steam
