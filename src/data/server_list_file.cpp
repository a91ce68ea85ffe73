#include "data/server_list_file.h"

#include <algorithm>

#include "data/server_catalogue.h"
#include "data/server_endpoint.h"
#include "text/byte_text.h"
#include "text/code_page_936.h"

namespace zandrel::data {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

// A region as it is being read: its values so far, the line of its server list and where
// the values in force stand in the file's bytes.
struct PendingRegion {
    std::string name;
    std::string servers;
    int serversLine = 0;
    size_t serversAt = 0;
};

struct PendingCmHost {
    std::string region;
    std::string cmHost;
    size_t cmHostAt = 0;
};

// Where the two values of a catalogue region stand in the file's bytes: at these offsets,
// as long as the values are.
struct ValuePlaces {
    size_t serversAt = 0;
    size_t cmHostAt = 0;
};

// The reading of a file, and for a usable one the places of its regions' values, one per
// catalogue region.
struct PlacedReading {
    ServerListReading reading;
    std::vector<ValuePlaces> places;
};

bool IsHostLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// "<label>[.<label>...].steamserver.net:<port>" with a port 1-65535: the suffix is what the
// configuration rewrite finds host lines by, so a host without it could be written once and
// never found again.
bool IsCmHost(std::string_view value) {
    const size_t suffixAt = value.find(kCmHostSuffix);
    if (suffixAt == std::string_view::npos || suffixAt == 0) {
        return false;
    }
    const std::string_view host = value.substr(0, suffixAt);
    bool labelEmpty = true;
    for (char c : host) {
        if (c == '.') {
            if (labelEmpty) {
                return false;
            }
            labelEmpty = true;
        } else if (IsHostLabelChar(c)) {
            labelEmpty = false;
        } else {
            return false;
        }
    }
    if (labelEmpty) {
        return false;
    }
    // The port: the same rule as a server-list entry's.
    const std::string_view port = value.substr(suffixAt + kCmHostSuffix.size());
    return ParseServerEndpoint(std::string("0.0.0.0:").append(port)).has_value();
}

// The region that a CM key belongs to: the key without its final "_CM" (found at a character
// boundary); empty when the key does not end so or the rest holds "_CM" too.
std::string_view CmKeyRegion(std::string_view key) {
    if (key.size() <= kCmKeyMark.size()) {
        return {};
    }
    const size_t at = key.size() - kCmKeyMark.size();
    for (size_t hit = text::Find(key, kCmKeyMark); hit != text::npos;
         hit = text::Find(key, kCmKeyMark, hit + text::CharLength(key, hit))) {
        if (hit == at) {
            const std::string_view region = key.substr(0, at);
            return text::Contains(region, kCmKeyMark) ? std::string_view() : region;
        }
    }
    return {};
}

// `text` cut to at most `maxBytes` bytes at a character boundary.
std::string CutAtCharacter(std::string_view text, size_t maxBytes) {
    size_t end = 0;
    while (end < text.size()) {
        const size_t next = end + text::CharLength(text, end);
        if (next > maxBytes) {
            break;
        }
        end = next;
    }
    return std::string(text.substr(0, end));
}

PlacedReading Problem(ServerListProblem problem, int line = 0, std::string_view detail = {}) {
    PlacedReading placed;
    placed.reading.problem = problem;
    placed.reading.line = line;
    placed.reading.detail = CutAtCharacter(detail, ServerListReading::kDetailMaxBytes);
    return placed;
}

// Where each byte of `converted`, the code page 936 form of the UTF-8 line `line`, comes from
// in `line`: rawAt[i] is the offset of the UTF-8 character that byte i belongs to, and
// rawAt[converted.size()] is line.size(). An ASCII character is the same byte in both; any
// other is two bytes of code page 936, or the one byte 80 hex (the euro sign). False when
// the two do not match so.
bool MapConvertedLine(std::string_view line,
                      std::string_view converted,
                      std::vector<size_t>& rawAt) {
    rawAt.assign(converted.size() + 1, line.size());
    size_t j = 0;
    for (size_t i = 0; i < line.size();) {
        const unsigned char lead = static_cast<unsigned char>(line[i]);
        if (j >= converted.size()) {
            return false;
        }
        if (lead < 0x80) {
            if (converted[j] != line[i]) {
                return false;
            }
            rawAt[j++] = i++;
            continue;
        }
        const size_t rawLength = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const size_t length = static_cast<unsigned char>(converted[j]) == 0x80 ? 1 : 2;
        if (j + length > converted.size()) {
            return false;
        }
        for (size_t k = 0; k < length; ++k) {
            rawAt[j++] = i;
        }
        i += rawLength;
    }
    return j == converted.size();
}

// `text` without ASCII blanks and U+3000 (the full-width blank, A1 A1 in code page 936) at
// its ends: Trim for UTF-8 bytes.
std::string_view TrimUtf8(std::string_view text) {
    constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
    for (;;) {
        if (text.starts_with(' ')) {
            text.remove_prefix(1);
        } else if (text.starts_with(kIdeographicSpace)) {
            text.remove_prefix(kIdeographicSpace.size());
        } else if (text.ends_with(' ')) {
            text.remove_suffix(1);
        } else if (text.ends_with(kIdeographicSpace)) {
            text.remove_suffix(kIdeographicSpace.size());
        } else {
            return text;
        }
    }
}

// A UTF-8 line without a code page 936 form: only its bytes "[", "=" and blanks, which
// never stand inside a UTF-8 character, are read.
void ReadUnconverted(ServerListLine& line, std::string& section) {
    line.converted = false;
    const size_t first = line.text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return;
    }
    if (line.text[first] == '[') {
        line.header = true;
        section = std::string(line.text.substr(first));
        return;
    }
    const size_t equals = line.text.find('=');
    if (equals == std::string_view::npos || TrimUtf8(line.text.substr(0, equals)).empty()) {
        return;
    }
    line.keyLine = true;
    line.key = std::string(line.text.substr(first, equals - first));
    std::string_view value = line.text.substr(equals + 1);
    while (value.ends_with(' ')) {
        value.remove_suffix(1);
    }
    line.value = std::string(value);
    line.valueBytes = value;
    line.trimmedValue = TrimUtf8(value);
    if (line.trimmedValue.empty()) {
        line.trimmedValue = line.text.substr(line.text.size());
    }
}

}  // namespace

ServerListWalk WalkServerList(std::string_view bytes) {
    ServerListWalk walk;
    size_t pos = 0;
    walk.utf8 = bytes.starts_with(kUtf8Mark);
    if (walk.utf8) {
        pos = kUtf8Mark.size();
    } else {
        // Without a mark: well-formed UTF-8 is taken as UTF-8 (what Notepad saves), anything
        // else as code page 936. Text in code page 936 is almost never well-formed UTF-8.
        walk.utf8 = text::IsUtf8(bytes);
    }
    std::string section;
    std::vector<size_t> rawAt;
    while (pos < bytes.size()) {
        const size_t cut = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
        const size_t endSize = cut == bytes.size() ? 0 : (bytes.substr(cut, 2) == kLineEnd ? 2 : 1);
        ServerListLine& line = walk.lines.emplace_back();
        line.text = bytes.substr(pos, cut - pos);
        line.end = bytes.substr(cut, endSize);
        pos = cut + endSize;

        std::string converted(line.text);
        if (walk.utf8) {
            std::optional<std::string> asText = text::Utf8ToCodePage936(line.text);
            if (!asText || !MapConvertedLine(line.text, *asText, rawAt)) {
                ReadUnconverted(line, section);
                line.section = section;
                continue;
            }
            converted = std::move(*asText);
        }
        // Offsets in `converted` as views of the file's bytes.
        auto raw = [&](size_t from, size_t to) {
            if (!walk.utf8) {
                return line.text.substr(from, to - from);
            }
            return line.text.substr(rawAt[from], rawAt[to] - rawAt[from]);
        };
        const std::string_view trimmed = text::Trim(converted);
        const size_t begin = static_cast<size_t>(trimmed.data() - converted.data());
        if (!trimmed.empty() && trimmed.front() == '[') {
            line.header = true;
            section = std::string(trimmed.substr(1, trimmed.size() >= 2 ? trimmed.size() - 2 : 0));
        } else if (const size_t equals = text::Find(trimmed, "=");
                   equals != text::npos && !text::IsBlank(trimmed.substr(0, equals))) {
            line.keyLine = true;
            line.key = std::string(trimmed.substr(0, equals));
            const std::string_view value = trimmed.substr(equals + 1);
            line.value = std::string(value);
            const size_t valueAt = begin + equals + 1;
            line.valueBytes = raw(valueAt, begin + trimmed.size());
            const std::string_view inner = text::Trim(value);
            const size_t innerAt = valueAt + static_cast<size_t>(inner.data() - value.data());
            line.trimmedValue = raw(innerAt, innerAt + inner.size());
        }
        if (line.keyLine && line.trimmedValue.empty()) {
            // A blank value is filled in after the blanks that follow its "=".
            line.trimmedValue = line.text.substr(line.text.size());
        }
        line.section = section;
    }
    return walk;
}

namespace {

PlacedReading ReadPlaced(std::string_view bytes) {
    if (bytes.size() > kServerListMaxBytes) {
        return Problem(ServerListProblem::kTooLarge);
    }
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        return Problem(ServerListProblem::kUtf16);
    }
    const ServerListWalk walk = WalkServerList(bytes);
    std::vector<PendingRegion> regions;
    std::vector<PendingCmHost> cmHosts;
    for (size_t index = 0; index < walk.lines.size(); ++index) {
        const ServerListLine& line = walk.lines[index];
        const int lineNumber = static_cast<int>(index) + 1;
        if (!line.keyLine || line.section != kServerSection) {
            continue;
        }
        // A character without a code: only a key line of section Server matters.
        if (!line.converted ||
            (!walk.utf8 && !text::CodePage936ToUtf8(line.key + "=" + line.value))) {
            return Problem(ServerListProblem::kBadText, lineNumber);
        }
        const std::string_view key = line.key;
        const std::string_view value = line.value;
        const size_t valueAt = static_cast<size_t>(line.valueBytes.data() - bytes.data());
        if (!text::Contains(key, kCmKeyMark)) {
            std::string_view badEntry;
            const std::optional<std::vector<ServerEndpoint>> endpoints =
                ParseServerList(value, &badEntry);
            if (!endpoints) {
                return Problem(ServerListProblem::kBadServer, lineNumber, badEntry);
            }
            if (FirstEndpointOfEachAddress(*endpoints).size() > kServerListMaxAddressesPerRegion) {
                return Problem(ServerListProblem::kTooManyAddresses, lineNumber, key);
            }
            auto known = std::find_if(regions.begin(), regions.end(),
                                      [&](const PendingRegion& r) { return r.name == key; });
            if (known != regions.end()) {
                known->servers = value;
                known->serversLine = lineNumber;
                known->serversAt = valueAt;
            } else {
                regions.push_back({std::string(key), std::string(value), lineNumber, valueAt});
            }
            continue;
        }
        const std::string_view region = CmKeyRegion(key);
        if (text::IsBlank(region)) {
            continue;
        }
        if (!IsCmHost(value)) {
            return Problem(ServerListProblem::kBadCmHost, lineNumber, value);
        }
        auto known = std::find_if(cmHosts.begin(), cmHosts.end(),
                                  [&](const PendingCmHost& h) { return h.region == region; });
        if (known != cmHosts.end()) {
            known->cmHost = value;
            known->cmHostAt = valueAt;
        } else {
            cmHosts.push_back({std::string(region), std::string(value), valueAt});
        }
    }

    PlacedReading placed;
    Catalogue& catalogue = placed.reading.catalogue;
    for (const PendingRegion& region : regions) {
        auto host = std::find_if(cmHosts.begin(), cmHosts.end(),
                                 [&](const PendingCmHost& h) { return h.region == region.name; });
        if (host == cmHosts.end()) {
            continue;
        }
        if (catalogue.size() == kServerListMaxRegions) {
            return Problem(ServerListProblem::kTooManyRegions, region.serversLine, region.name);
        }
        catalogue.push_back({region.name, region.servers, host->cmHost});
        placed.places.push_back({region.serversAt, host->cmHostAt});
    }
    if (catalogue.empty()) {
        return Problem(ServerListProblem::kNoRegion);
    }
    return placed;
}

}  // namespace

files::Path ServerListPath(files::PathView executablePath) {
    return files::FileBeside(executablePath, kServerListFileName);
}

ServerListReading ReadServerList(std::string_view bytes) {
    return ReadPlaced(bytes).reading;
}

std::optional<std::string> ReplaceRegionValues(std::string_view bytes,
                                               const Catalogue& catalogue,
                                               ServerListReading* refusal) {
    auto refuse = [&](ServerListProblem problem, std::string_view detail = {}) {
        if (refusal != nullptr) {
            *refusal = Problem(problem, 0, detail).reading;
        }
        return std::nullopt;
    };
    const PlacedReading placed = ReadPlaced(bytes);
    const Catalogue& old = placed.reading.catalogue;
    if (!placed.reading.Usable()) {
        if (refusal != nullptr) {
            *refusal = placed.reading;
        }
        return std::nullopt;
    }
    if (old.size() != catalogue.size()) {
        return refuse(ServerListProblem::kNoRegion);
    }
    std::vector<text::Splice> splices;
    for (size_t i = 0; i < old.size(); ++i) {
        const CatalogueRegion& region = catalogue[i];
        const ValuePlaces& places = placed.places[i];
        if (region.name != old[i].name) {
            return refuse(ServerListProblem::kNoRegion);
        }
        // A value of other bytes could end its line or change the file's encoding.
        if (!text::IsPrintableAscii(region.servers)) {
            return refuse(ServerListProblem::kBadServer, region.servers);
        }
        if (!text::IsPrintableAscii(region.cmHost)) {
            return refuse(ServerListProblem::kBadCmHost, region.cmHost);
        }
        // The old values stand where the reading found them, byte for byte.
        if (bytes.substr(places.serversAt, old[i].servers.size()) != old[i].servers ||
            bytes.substr(places.cmHostAt, old[i].cmHost.size()) != old[i].cmHost) {
            return refuse(ServerListProblem::kBadText);
        }
        splices.push_back({places.serversAt, old[i].servers.size(), region.servers});
        splices.push_back({places.cmHostAt, old[i].cmHost.size(), region.cmHost});
    }
    return text::Spliced(bytes, std::move(splices));
}

std::string ServerListText(const Catalogue& catalogue) {
    std::string text = "[";
    text.append(kServerSection).append("]");
    for (const CatalogueRegion& region : catalogue) {
        // An empty line between regions; none after the last CM line.
        if (&region != &catalogue.front()) {
            text.append(kLineEnd);
        }
        text.append(kLineEnd).append(region.name).append("=").append(region.servers);
        text.append(kLineEnd).append(region.name).append(kCmKeyMark).append("=");
        text.append(region.cmHost);
    }
    return text;
}

std::optional<std::string> ServerListFileBytes(const Catalogue& catalogue) {
    std::optional<std::string> utf8 = text::CodePage936ToUtf8(ServerListText(catalogue));
    if (!utf8) {
        return std::nullopt;
    }
    return std::string(kUtf8Mark).append(*utf8);
}

Catalogue BuiltInCatalogue() {
    return ReadServerList(kCatalogueText).catalogue;
}

}  // namespace zandrel::data
