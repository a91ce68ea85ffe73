#pragma once

#include <cstdint>
#include <string_view>

// Starting a program. Windows only.
namespace zandrel::steam {

// Starts the program `applicationPath` with the command line `commandLine` (UTF-16, given
// whole, as the new process sees it) in the folder `workingFolder`, with the program's own
// environment and no inherited handles; `hidden` asks for its window to be hidden. Returns the new
// process's id, or 0 when nothing was started. The process is not waited for.
std::uint32_t StartProcess(std::wstring_view applicationPath,
                           std::wstring_view workingFolder,
                           bool hidden,
                           std::wstring_view commandLine);

}  // namespace zandrel::steam
