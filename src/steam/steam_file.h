#pragma once

#include <windows.h>

#include <optional>

#include "files/path.h"
#include "files/unique_handle.h"

// Opening one of Steam's own files (its connection log, its config.vdf) to read it: Steam may
// hold the file open, grow, rotate or rewrite it meanwhile, so it is only ever opened for
// reading, sharing everything. Windows only.
namespace zandrel::steam {

struct OpenedSteamFile {
    files::UniqueHandle handle;
    unsigned long long size = 0;  // taken once it is open
};

// The regular file on disk at `path`, opened for reading with every sharing mode; the link
// itself is opened, never what it points at. nullopt when it cannot be opened or sized, or is a
// folder, a reparse point (a symbolic link or a junction) or not a file on disk.
std::optional<OpenedSteamFile> OpenSteamFile(files::PathView path);

}  // namespace zandrel::steam
