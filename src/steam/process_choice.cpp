#include "steam/process_choice.h"

#include <algorithm>

namespace zandrel::steam {
namespace {

char16_t AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameFoldedName(std::u16string_view a, std::u16string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char16_t x, char16_t y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace

std::optional<std::uint32_t> FirstOfSessionNamed(const std::vector<ProcessEntry>& processes,
                                                 std::u16string_view name,
                                                 std::uint32_t session) {
    for (const ProcessEntry& process : processes) {
        // An entry without a name (the idle process, or under Wine a process whose image is
        // not yet known) names no program, so it matches no name, the empty one included.
        if (process.session == session && !process.exeName.empty() &&
            SameFoldedName(process.exeName, name)) {
            return process.id;
        }
    }
    return std::nullopt;
}

}  // namespace zandrel::steam
