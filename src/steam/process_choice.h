#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which running process a name means: the portable part of the process lookup.
namespace zandrel::steam {

// One process of a list of the running processes.
struct ProcessEntry {
    std::u16string exeName;  // the executable's file name without folder (UTF-16)
    std::uint32_t id = 0;
    std::uint32_t session = 0;  // the Windows session the process runs in
};

// The id of the first entry, in list order, that runs in `session` and whose exeName equals
// `name` as a whole after folding the ASCII letters A to Z of both to lower case (no other
// character is folded); nullopt when there is none. Entries without a name never match. Processes
// of other sessions (another user's, with fast user switching) are neither this user's to end nor a
// reason to wait for.
std::optional<std::uint32_t> FirstOfSessionNamed(const std::vector<ProcessEntry>& processes,
                                                 std::u16string_view name,
                                                 std::uint32_t session);

}  // namespace zandrel::steam
