#pragma once

#include <cstdint>
#include <string_view>

#include "files/unique_handle.h"

// Finding and ending a running program by the name of its executable. Windows only.
namespace zandrel::steam {

// The result of FindProcessId when no process of the user's session has the name.
inline constexpr std::int32_t kNoProcess = -1;
// The result of FindProcessId when the running processes cannot be listed: whether such a
// process runs cannot be told, and a caller must not take it for kNoProcess.
inline constexpr std::int32_t kCannotTell = -2;

// The id of the first process, in the system's list of running processes, that runs in this
// program's own session and whose executable name (a file name without folder, UTF-16) equals
// `name` as a whole after folding the ASCII letters A to Z of both to lower case (no other
// character is folded); kNoProcess when none has it; kCannotTell when no list can be had.
std::int32_t FindProcessId(std::wstring_view name);

// Asks the process that FindProcessId gives for `name` to end (TerminateProcess, exit code 0)
// and returns at once with a handle on which its end can be waited for (SYNCHRONIZE), also
// when it could not be terminated (it may be ending by itself); an empty handle when there is
// no such process or it cannot be opened at all. A process that does not end is not reported.
files::UniqueHandle TerminateProcessByName(std::wstring_view name);

}  // namespace zandrel::steam
