#include "directory/directory_settings.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "directory/directory_address.h"
#include "text/byte_text.h"

namespace zandrel::directory {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kCrLf = "\r\n";

// One line of the file as the [Directory] settings are read: a line ends at CR LF, a lone
// CR or a lone LF; a UTF-8 mark is skipped; a trimmed "[...]" starts a section.
struct SettingLine {
    std::string_view text;     // without its end
    std::string_view end;      // empty for a last line without one
    std::string_view section;  // the name of the section it is in, or of the one it starts
    bool header = false;
};

std::vector<SettingLine> SettingLines(std::string_view fileBytes) {
    std::vector<SettingLine> lines;
    std::string_view section;
    size_t pos = fileBytes.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0;
    while (pos < fileBytes.size()) {
        const size_t cut = std::min(fileBytes.find_first_of("\r\n", pos), fileBytes.size());
        const size_t endSize =
            cut == fileBytes.size() ? 0 : (fileBytes.substr(cut, 2) == kCrLf ? 2 : 1);
        SettingLine line;
        line.text = fileBytes.substr(pos, cut - pos);
        line.end = fileBytes.substr(cut, endSize);
        const std::string_view trimmed = text::Trim(line.text);
        line.header = trimmed.starts_with('[') && trimmed.ends_with(']');
        if (line.header) {
            section = trimmed.substr(1, trimmed.size() - 2);
        }
        line.section = section;
        lines.push_back(line);
        pos = cut + endSize;
    }
    return lines;
}

bool IsKeyLine(const SettingLine& line) {
    return !line.header && line.section == kDirectorySection &&
           line.text.find('=') != std::string_view::npos;
}

// The line of `key` in force: the first one in a [Directory] section, the key trimmed and
// compared exactly; nullptr when there is none.
const SettingLine* KeyLine(const std::vector<SettingLine>& lines, std::string_view key) {
    for (const SettingLine& line : lines) {
        if (IsKeyLine(line) && text::Trim(line.text.substr(0, line.text.find('='))) == key) {
            return &line;
        }
    }
    return nullptr;
}

// The trimmed value of a key line, a view into its text (empty, just after the blanks that
// follow "=", when it is blank).
std::string_view ValueOf(const SettingLine& line) {
    return text::Trim(line.text.substr(line.text.find('=') + 1));
}

// Where the keys that a file's [Directory] section lacks go: at the end of the text of the
// returned line, so that they follow it and its end follows them. The last key line of the
// first [Directory] section, or its header when it has none; nullptr when no section.
const SettingLine* KeysAnchor(const std::vector<SettingLine>& lines) {
    auto header = std::find_if(lines.begin(), lines.end(), [](const SettingLine& line) {
        return line.header && line.section == kDirectorySection;
    });
    if (header == lines.end()) {
        return nullptr;
    }
    const SettingLine* anchor = &*header;
    for (auto line = header + 1; line != lines.end() && !line->header; ++line) {
        if (IsKeyLine(*line)) {
            anchor = &*line;
        }
    }
    return anchor;
}

// `bytes` with Address and Updated of the [Directory] section set to `address` and `updated`:
// the value of a key's line in force is replaced in place; a missing key is added to the
// first [Directory] section (KeysAnchor), Address before Updated; without a section, an
// empty line and the section with both keys follow the last line. New lines end as the
// file's first line does (CR LF when none does).
std::string WithDirectoryKeys(std::string_view bytes,
                              std::string_view address,
                              std::string_view updated) {
    const std::vector<SettingLine> lines = SettingLines(bytes);
    auto ended = std::find_if(lines.begin(), lines.end(),
                              [](const SettingLine& line) { return !line.end.empty(); });
    const std::string_view lineEnd = ended != lines.end() ? ended->end : kCrLf;
    auto offset = [&](std::string_view part) {
        return static_cast<size_t>(part.data() - bytes.data());
    };

    std::vector<text::Splice> splices;
    std::string added;
    const std::pair<std::string_view, std::string_view> keys[] = {{kAddressKey, address},
                                                                  {kUpdatedKey, updated}};
    for (const auto& [key, value] : keys) {
        if (const SettingLine* line = KeyLine(lines, key)) {
            const std::string_view old = ValueOf(*line);
            splices.push_back({offset(old), old.size(), std::string(value)});
        } else {
            added.append(lineEnd).append(key).append("=").append(value);
        }
    }
    if (added.empty()) {
        return text::Spliced(bytes, std::move(splices));
    }
    const SettingLine* anchor = KeysAnchor(lines);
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
    // Last, so that a value that ends where the new lines go is replaced before them.
    splices.push_back({at, 0, std::move(added)});
    return text::Spliced(bytes, std::move(splices));
}

}  // namespace

std::string AddressSetting(std::string_view fileBytes) {
    const std::vector<SettingLine> lines = SettingLines(fileBytes);
    if (const SettingLine* line = KeyLine(lines, kAddressKey)) {
        if (const std::string_view value = ValueOf(*line); !value.empty()) {
            return std::string(value);
        }
    }
    return std::string(kDefaultDirectoryAddress);
}

std::string UpdatedText(int year, int month, int day, int hour, int minute, int second) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d UTC", year, month, day, hour,
                  minute, second);
    return text;
}

std::optional<std::string> RefreshedFileBytes(std::string_view fileBytes,
                                              const data::Catalogue& catalogue,
                                              std::string_view address,
                                              std::string_view updated) {
    if (!text::IsPrintableAscii(address) || !text::IsPrintableAscii(updated)) {
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    if (fileBytes.empty()) {
        // A new file: the catalogue as the program writes it, its last line ended.
        bytes = data::ServerListFileBytes(catalogue);
        if (bytes) {
            bytes->append(kCrLf);
        }
    } else {
        bytes = data::ReplaceRegionValues(fileBytes, catalogue);
    }
    if (!bytes) {
        return std::nullopt;
    }
    std::string written = WithDirectoryKeys(*bytes, address, updated);
    const data::ServerListReading reading = data::ReadServerList(written);
    if (!reading.Usable() || reading.catalogue != catalogue ||
        AddressSetting(written) != text::Trim(address)) {
        return std::nullopt;
    }
    return written;
}

}  // namespace zandrel::directory
