#pragma once

// Where the safe replace of a path writes, shared by the replace and the removal of its
// leftovers. Windows only.
#include <optional>
#include <string>
#include <string_view>

namespace zandrel::files {

// The file that a replace of `path` puts its bytes in: for a symbolic link its final target
// (a chain of links followed to its end), so that the link stays a link; otherwise the file
// at `path` itself, in the full form the system gives for it, or `path` as it is when no file
// is there yet. nullopt when the name is taken by a link whose target is missing, or when the
// path cannot be looked at (a missing folder, no access).
std::optional<std::wstring> WriteTarget(std::wstring_view path);

// The folder part of `path` with its trailing separator ("" for a bare file name).
std::wstring FolderWithSeparator(std::wstring_view path);

}  // namespace zandrel::files
