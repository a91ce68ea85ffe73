#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/path.h"

// Whole-file access for the program's files: paths in the system's own form (files/path.h),
// contents as raw bytes. Results, never exceptions.
namespace zandrel::files {

// The largest file ReadWholeFile reads: 64 MiB. Steam's configuration files are kilobytes to a
// few megabytes, so this leaves room for every real one many times over, while the old text,
// the new text and the write of the largest file still fit at once in the 2 GB of a 32-bit
// process however its address space is cut up by DLLs and earlier allocations.
inline constexpr std::uint64_t kMaxWholeFileBytes = std::uint64_t{64} << 20;

// The whole content of an existing file (the target of a symbolic link), opened so that other
// processes may go on reading, writing, renaming and deleting it; nullopt when it cannot be opened
// or read to its end, when it holds more than kMaxWholeFileBytes (refused before anything is
// allocated for it, also when it grows past the limit while being read), or when memory for it runs
// out.
std::optional<std::string> ReadWholeFile(PathView path);

// What ReadFileUpTo found.
enum class ReadStatus {
    kRead,       // bytes holds the whole file
    kTooLarge,   // the file holds more than the limit: nothing of it was kept
    kUnreadable  // missing, a folder, no access, a read error, or no memory
};
struct LimitedRead {
    ReadStatus status = ReadStatus::kUnreadable;
    std::string bytes;  // empty unless kRead
};

// The whole content of an existing file of at most `limit` bytes (at most kMaxWholeFileBytes),
// opened as ReadWholeFile opens it. The file is sized before anything is read or allocated,
// so a larger one, sparse or not, costs one look at its size; one that grows past the limit
// while it is read is too large as well.
LimitedRead ReadFileUpTo(PathView path, std::uint64_t limit);

// What tells one version of a file from another without reading it: whether it exists, and
// its size and time of last change. Equal stamps are taken for the same content.
struct FileStamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::uint64_t changed = 0;  // in the system's own unit

    bool operator==(const FileStamp&) const = default;
};
// The stamp of the file (not a folder) that ReadFileUpTo reads at `path`: through a symbolic
// link, that of its final target, so that an edit of the target shows. The file need not be
// readable: one that another process holds without sharing has its stamp. A stamp that does
// not exist when there is no such file or it cannot be looked at.
FileStamp StampOf(PathView path);

// True when `path` names an existing file (not a folder).
bool FileExists(PathView path);

// What a replace does with a target that is read-only, hidden or system.
enum class ProtectedTarget {
    kRefuse,  // fails and leaves the file as it is
    kReplace  // replaces it: the attributes go only once the new bytes are on disk, right
              // before the replace, and come back when the replace fails
};

// Replaces the file at `path` whole with `bytes`, safely: the bytes go to a temporary file
// (files/temporary_name.h) in the target's folder, are flushed to disk, and the temporary file
// then takes the target's place in one step. When `path` is a symbolic link its final target
// is replaced, in the target's own folder, and the link stays; a link whose target is missing
// fails. The new file has only the archive attribute. On any failure (missing folder, no
// access, the target held open by another process, a full disk, no memory) the old file stays
// byte for byte with its attributes, no temporary file is left, and the result is false.
bool ReplaceFileSafely(PathView path,
                       std::string_view bytes,
                       ProtectedTarget protectedTarget = ProtectedTarget::kRefuse);

// The full path of the running program's executable; empty when Windows cannot give it.
Path ExecutablePath();

}  // namespace zandrel::files
