#pragma once

#include <cstdint>
#include <string_view>

// Finding and ending a running program by the name of its executable. Windows only.
namespace zandrel::steam {

// The result of FindProcessId when no process has the name.
inline constexpr std::int32_t kNoProcess = -1;

// The id of the first process of a Tool Help snapshot whose executable name (a file name
// without folder, in UTF-16) equals `name` as a whole, after folding the ASCII letters A to Z
// of both to lower case (no other character is folded); kNoProcess when none has it or no
// snapshot can be taken.
std::int32_t FindProcessId(std::wstring_view name);

// Terminates (exit code 0) the process that FindProcessId gives for `name`, and returns at
// once without waiting for it to end. Does nothing when there is none; a process that cannot
// be opened or terminated keeps running, silently.
void TerminateProcessByName(std::wstring_view name);

}  // namespace zandrel::steam
