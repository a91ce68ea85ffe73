#include "files/temporary_name.h"

#include <limits>

namespace zandrel::files {
namespace {

constexpr std::string_view kPrefix = "~zdl";
constexpr std::string_view kSeparator = "-";
constexpr std::string_view kSuffix = ".tmp";

// Takes a non-zero decimal number without leading zeros from the front of `text`; nullopt
// when there is none or it does not fit 32 bits.
std::optional<std::uint32_t> TakeNumber(std::string_view& text) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    if (digits == 0 || text[0] == '0') {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (size_t i = 0; i < digits; ++i) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
    }
    text.remove_prefix(digits);
    return static_cast<std::uint32_t>(value);
}

bool TakeLiteral(std::string_view& text, std::string_view literal) {
    if (text.substr(0, literal.size()) != literal) {
        return false;
    }
    text.remove_prefix(literal.size());
    return true;
}

}  // namespace

std::string TemporaryFileName(std::uint32_t processId, std::uint32_t count) {
    std::string name(kPrefix);
    name.append(std::to_string(processId));
    name.append(kSeparator);
    name.append(std::to_string(count));
    name.append(kSuffix);
    return name;
}

std::optional<std::uint32_t> TemporaryFileWriter(std::string_view name) {
    if (!TakeLiteral(name, kPrefix)) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> writer = TakeNumber(name);
    if (!writer || !TakeLiteral(name, kSeparator) || !TakeNumber(name) ||
        !TakeLiteral(name, kSuffix) || !name.empty()) {
        return std::nullopt;
    }
    return writer;
}

}  // namespace zandrel::files
