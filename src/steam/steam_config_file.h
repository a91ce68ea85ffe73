#pragma once

#include <string_view>

#include "files/path.h"
#include "steam/launch_window.h"

// Rewriting one Steam client configuration file on disk for the chosen region. Windows
// only (it reaches the file through files/ and the window's message box).
namespace zandrel::steam {

// The failure box of a configuration file that was not rewritten.
inline constexpr std::string_view kWriteFailedTitle = "\xD0\xB4\xB3\xF6\xCA\xA7\xB0\xDC";
inline constexpr std::string_view kWriteFailedText =
    "\xD0\xB4\xB3\xF6\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC,"
    "\xC7\xEB\xD6\xD8\xCA\xD4.";

enum class RewriteOutcome {
    kWritten,     // the file holds the rewritten content (a missing file was created)
    kNoRegion,    // no server list or no CM host (a region the catalogue does not hold): file
                  // untouched, box
    kReadFailed,  // the existing file could not be read: file untouched, box
    kWriteFailed  // the new content could not be put in place: old file intact, box
};

// Rewrites the file at `path` (RewriteConfigText) with a region's `servers` (its server list)
// and `cmHost` (its CM host) as the catalogue gives them; `window` shows the box. An empty
// value (a region that the catalogue does not hold) is refused before anything is touched.
// Otherwise the temporary files that killed launches left in the file's folder are removed
// first (files/leftover_files.h). The file is replaced whole and safely (for a symbolic link: its
// target, and the link stays), gets only the archive attribute, and a path that names no file
// in an existing folder is created. Every outcome but kWritten shows the box
// "写出失败" / "写出配置文件失败,请重试." with the information icon and leaves the file as
// it was, attributes included: also a file over files::kMaxWholeFileBytes, a link whose target
// is missing, and a rewrite that runs out of memory. The call returns when the box is closed.
RewriteOutcome RewriteSteamConfig(files::PathView path,
                                  std::string_view servers,
                                  std::string_view cmHost,
                                  LaunchWindow& window);

}  // namespace zandrel::steam
