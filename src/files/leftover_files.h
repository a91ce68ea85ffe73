#pragma once

#include "files/path.h"

// The temporary files that a writer killed between writing and replacing leaves behind.
// Windows only.
namespace zandrel::files {

// Removes from the folder in which ReplaceFileSafely(path) writes its temporary file (the
// target's folder, for a symbolic link) the temporary files of this program whose writer no
// longer runs: only files named exactly as files/temporary_name.h makes them, only plain files
// (no folder, no link, nothing read-only), and only when no process with the writer's id runs
// or the process with that id started after the file was last written (the id was given
// again). Every other file stays, a running writer's temporary file included. Returns how many
// were removed.
int RemoveLeftoverTemporaryFiles(PathView path);

}  // namespace zandrel::files
