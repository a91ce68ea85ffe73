#include "directory/directory_settings.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "directory/directory_address.h"
#include "text/byte_text.h"
#include "text/calendar_time.h"

namespace zandrel::directory {

namespace {

constexpr std::string_view kCrLf = "\r\n";

using data::ServerListLine;

bool IsKeyLine(const ServerListLine& line) {
    return line.keyLine && line.section == kDirectorySection;
}

// The line of `key` in force: the first one in a [Directory] section, the key trimmed and
// compared exactly; nullptr when there is none.
const ServerListLine* KeyLine(const std::vector<ServerListLine>& lines, std::string_view key) {
    for (const ServerListLine& line : lines) {
        if (IsKeyLine(line) && text::Trim(line.key) == key) {
            return &line;
        }
    }
    return nullptr;
}

// Where the keys that a file's [Directory] section lacks go: at the end of the text of the
// returned line, so that they follow it and its end follows them. The last key line of the
// first [Directory] section, or its header when it has none; nullptr when no section.
const ServerListLine* KeysAnchor(const std::vector<ServerListLine>& lines) {
    auto header = std::find_if(lines.begin(), lines.end(), [](const ServerListLine& line) {
        return line.header && line.section == kDirectorySection;
    });
    if (header == lines.end()) {
        return nullptr;
    }
    const ServerListLine* anchor = &*header;
    for (auto line = header + 1; line != lines.end() && !line->header; ++line) {
        if (IsKeyLine(*line)) {
            anchor = &*line;
        }
    }
    return anchor;
}

// `bytes` with Updated of the [Directory] section set to `updated`: the value of its line in
// force is replaced in place; without one, a line is added to the first [Directory] section
// (KeysAnchor); without a section, an empty line and the section with the key follow the
// last line. New lines end as the file's first line does (CR LF when none does). Every other
// byte stays, Address too: an edit of it made while the refresh ran is the user's.
std::string WithUpdated(std::string_view bytes, std::string_view updated) {
    const std::vector<ServerListLine> lines = data::WalkServerList(bytes).lines;
    auto ended = std::find_if(lines.begin(), lines.end(),
                              [](const ServerListLine& line) { return !line.end.empty(); });
    const std::string_view lineEnd = ended != lines.end() ? ended->end : kCrLf;
    auto offset = [&](std::string_view part) {
        return static_cast<size_t>(part.data() - bytes.data());
    };
    if (const ServerListLine* line = KeyLine(lines, kUpdatedKey)) {
        return text::Spliced(
            bytes, {{offset(line->trimmedValue), line->trimmedValue.size(), std::string(updated)}});
    }
    std::string added = std::string(lineEnd).append(kUpdatedKey).append("=").append(updated);
    const ServerListLine* anchor = KeysAnchor(lines);
    if (anchor == nullptr) {
        // A new section after the last line, with an empty line before it.
        std::string section = std::string("[").append(kDirectorySection).append("]");
        if (!lines.empty()) {
            anchor = &lines.back();
            section.insert(0, lineEnd);
            if (!text::IsBlank(anchor->text)) {
                section.insert(0, lineEnd);
            }
        }
        added.insert(0, section);
    }
    const size_t at = anchor != nullptr ? offset(anchor->text) + anchor->text.size() : bytes.size();
    return text::Spliced(bytes, {{at, 0, std::move(added)}});
}

}  // namespace

std::string AddressSetting(std::string_view fileBytes) {
    const std::vector<ServerListLine> lines = data::WalkServerList(fileBytes).lines;
    if (const ServerListLine* line = KeyLine(lines, kAddressKey)) {
        if (const std::string_view value = text::Trim(line->value); !value.empty()) {
            return std::string(value);
        }
    }
    return std::string(kDefaultDirectoryAddress);
}

std::string UpdatedText(int year, int month, int day, int hour, int minute, int second) {
    return text::CalendarText(year, month, day, hour, minute, second) + " UTC";
}

std::optional<std::string> RefreshedFileBytes(std::string_view fileBytes,
                                              const data::Catalogue& catalogue,
                                              std::string_view address,
                                              std::string_view updated,
                                              data::ServerListReading* refusal) {
    auto refuse = [&](data::ServerListReading why) {
        if (refusal != nullptr) {
            *refusal = std::move(why);
        }
        return std::nullopt;
    };
    data::ServerListReading why;
    why.problem = data::ServerListProblem::kBadText;
    if (!text::IsPrintableAscii(updated)) {
        return refuse(why);
    }
    std::string written;
    if (fileBytes.empty()) {
        // A new file: the catalogue as the program writes it, then the section.
        if (!text::IsPrintableAscii(address) || text::IsBlank(address)) {
            return refuse(why);
        }
        const std::optional<std::string> bytes = data::ServerListFileBytes(catalogue);
        if (!bytes) {
            return refuse(why);
        }
        written = *bytes;
        written.append(kCrLf).append(kCrLf).append("[").append(kDirectorySection).append("]");
        written.append(kCrLf).append(kAddressKey).append("=").append(address);
        written.append(kCrLf).append(kUpdatedKey).append("=").append(updated).append(kCrLf);
    } else {
        const std::optional<std::string> bytes =
            data::ReplaceRegionValues(fileBytes, catalogue, &why);
        if (!bytes) {
            return refuse(why);
        }
        written = WithUpdated(*bytes, updated);
    }
    // What the program would read back from the bytes: never a file it could not use.
    data::ServerListReading reading = data::ReadServerList(written);
    if (!reading.Usable()) {
        reading.line = 0;  // a line of bytes that are never written
        return refuse(reading);
    }
    const std::string wantedAddress =
        fileBytes.empty() ? std::string(text::Trim(address)) : AddressSetting(fileBytes);
    if (reading.catalogue != catalogue || AddressSetting(written) != wantedAddress) {
        return refuse(why);
    }
    return written;
}

}  // namespace zandrel::directory
