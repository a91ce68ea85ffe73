#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The names of the safe replace's temporary files: "~zdl<process id>-<count>.tmp", both
// numbers in decimal without leading zeros. The writer's process id in the name lets a later
// run tell its own leftovers (a writer killed between writing and replacing) from the files
// of a writer that still runs.
namespace zandrel::files {

// The name of the `count`-th temporary file of process `processId`.
std::string TemporaryFileName(std::uint32_t processId, std::uint32_t count);

// The process id of the writer when `name` is exactly a name that TemporaryFileName gives
// for a non-zero process id and count (same letter case, nothing before or after); nullopt
// for every other name.
std::optional<std::uint32_t> TemporaryFileWriter(std::string_view name);

}  // namespace zandrel::files
