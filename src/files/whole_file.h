#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/path.h"

// Whole-file access for the program's files: paths in the system's own form (files/path.h),
// contents as raw bytes. Results, never exceptions.
namespace zandrel::files {

// The whole content of an existing file, opened so that other processes may go on reading
// and writing it; nullopt when it cannot be opened or read to its end.
std::optional<std::string> ReadWholeFile(PathView path);

// True when `path` names an existing file (not a folder).
bool FileExists(PathView path);

// Replaces the file at `path` whole with `bytes`, safely: the bytes go to a temporary file
// in the same folder (whose name never contains the target's name), are flushed to disk, and
// the temporary file then takes the target's place in one step. The new file has only the
// archive attribute. On any failure (missing folder, no access, the target held open by
// another process, a full disk) the old file stays byte for byte, no temporary file is left,
// and the result is false.
bool ReplaceFileSafely(PathView path, std::string_view bytes);

// Gives the file only the archive attribute (read-only, hidden and system removed).
// On POSIX: makes it writable for its owner. False when that fails.
bool SetArchiveAttributeOnly(PathView path);

// The full path of the running program's executable; empty when Windows cannot give it.
Path ExecutablePath();

}  // namespace zandrel::files
