#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "files/path.h"
#include "steam/connection_log.h"

// Reading Steam's connection log from disk: Steam's own file, which it may hold open, grow
// and rotate while it is read. It is only ever opened for reading. Windows only.
namespace zandrel::steam {

// The end of a file as read.
struct FileTail {
    std::string bytes;
    bool fromFileStart = false;  // true when `bytes` is the whole file
    // True when `bytes` begins where a line begins: at the start of the file, or right after
    // an LF (the byte before the tail is looked at for that).
    bool startsAtLine = false;
};

// The last `maxBytes` bytes of the regular file at `path` (all of it when it is smaller), and
// whether they begin a line (the byte before them is read for that), opened for reading with every
// sharing mode, so that Steam may go on writing, renaming and deleting it. The size is taken before
// the read, and only that much is read (a file that grows meanwhile gives its older end; one that
// shrinks gives less). nullopt when the file cannot be opened or read, is a folder, a reparse point
// (a symbolic link or a junction) or not a file on disk, or when memory for the bytes runs out.
std::optional<FileTail> ReadFileTail(files::PathView path, size_t maxBytes);

// What the logs of the Steam installation in `steamPath` (the folder as the registry names
// it) show: ReadConnectionHistory over the last kConnectionLogTailBytes of
// logs\connection_log.txt, or when that file is missing (or a folder) or shows no connection,
// of logs\connection_log.previous.txt, which holds the part that Steam rotated out. A current
// log that exists but cannot be opened or read (held without sharing, locked, a link) gives
// kUnreadable: the older file does not speak for it. kNoSteamPath for an empty `steamPath`.
SteamLog ReadSteamLog(std::wstring_view steamPath);

}  // namespace zandrel::steam
