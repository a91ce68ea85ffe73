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

// The lines of the file: a line ends at a CR or an LF, so CR LF, a lone CR and a lone LF all
// end one (the empty line between CR and LF is blank and never counts).
std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t pos = 0; pos <= bytes.size(); ++pos) {
        if (pos == bytes.size() || bytes[pos] == '\r' || bytes[pos] == '\n') {
            lines.push_back(bytes.substr(start, pos - start));
            if (pos + 1 < bytes.size() && bytes[pos] == '\r' && bytes[pos + 1] == '\n') {
                ++pos;
            }
            start = pos + 1;
        }
    }
    return lines;
}

// For a UTF-8 line that cannot be converted: true when it is a key line of section Server;
// a header line makes `section` a section that is not Server.
bool UnconvertibleKeyLine(std::string_view line, std::string& section) {
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return false;
    }
    if (line[first] == '[') {
        section = std::string(line.substr(first));
        return false;
    }
    const size_t equals = line.find('=');
    return section == kServerSection && equals != std::string_view::npos &&
           !text::IsBlank(line.substr(first, equals - first));
}

// Where the value `value` of the key line `line` (a line of `fileBytes`, in the file's own
// encoding) starts in `fileBytes`. `converted` is the line as code page 936 text and `value`
// a part of it. A value is ASCII, so in UTF-8 it follows the line's first "=" too: that byte
// never stands inside a character, and the key holds no "=".
size_t ValueAt(std::string_view fileBytes,
               std::string_view line,
               const std::string& converted,
               std::string_view value,
               bool utf8) {
    const size_t inLine = utf8 ? line.find('=') + 1 : value.data() - converted.data();
    return static_cast<size_t>(line.data() - fileBytes.data()) + inLine;
}

PlacedReading ReadPlaced(std::string_view bytes) {
    const std::string_view fileBytes = bytes;
    if (bytes.size() > kServerListMaxBytes) {
        return Problem(ServerListProblem::kTooLarge);
    }
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        return Problem(ServerListProblem::kUtf16);
    }
    bool utf8 = bytes.starts_with(kUtf8Mark);
    if (utf8) {
        bytes.remove_prefix(kUtf8Mark.size());
    } else {
        // Without a mark: well-formed UTF-8 is taken as UTF-8 (what Notepad saves), anything
        // else as code page 936. Text in code page 936 is almost never well-formed UTF-8.
        utf8 = text::IsUtf8(bytes);
    }

    std::vector<PendingRegion> regions;
    std::vector<PendingCmHost> cmHosts;
    std::string section;
    const std::vector<std::string_view> lines = Lines(bytes);
    for (size_t index = 0; index < lines.size(); ++index) {
        const int lineNumber = static_cast<int>(index) + 1;
        std::string converted(lines[index]);
        if (utf8) {
            std::optional<std::string> asText = text::Utf8ToCodePage936(lines[index]);
            if (!asText) {
                // A character without a code: only a key line of section Server matters. In
                // UTF-8 the bytes "[", "=" and blanks never stand inside a character.
                if (UnconvertibleKeyLine(lines[index], section)) {
                    return Problem(ServerListProblem::kBadText, lineNumber);
                }
                continue;
            }
            converted = std::move(*asText);
        }
        const std::string_view line = text::Trim(converted);
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            section = std::string(line.substr(1, line.size() >= 2 ? line.size() - 2 : 0));
            continue;
        }
        const size_t equals = text::Find(line, "=");
        if (equals == text::npos || section != kServerSection) {
            continue;
        }
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (text::IsBlank(key)) {
            continue;
        }
        if (!utf8 && !text::CodePage936ToUtf8(line)) {
            return Problem(ServerListProblem::kBadText, lineNumber);
        }
        const size_t valueAt = ValueAt(fileBytes, lines[index], converted, value, utf8);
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

std::optional<std::string> ReplaceRegionValues(std::string_view bytes, const Catalogue& catalogue) {
    const PlacedReading placed = ReadPlaced(bytes);
    const Catalogue& old = placed.reading.catalogue;
    if (!placed.reading.Usable() || old.size() != catalogue.size()) {
        return std::nullopt;
    }
    std::vector<text::Splice> splices;
    for (size_t i = 0; i < old.size(); ++i) {
        const CatalogueRegion& region = catalogue[i];
        const ValuePlaces& places = placed.places[i];
        // The old values stand where the reading found them, byte for byte.
        if (region.name != old[i].name || !text::IsPrintableAscii(region.servers) ||
            !text::IsPrintableAscii(region.cmHost) ||
            bytes.substr(places.serversAt, old[i].servers.size()) != old[i].servers ||
            bytes.substr(places.cmHostAt, old[i].cmHost.size()) != old[i].cmHost) {
            return std::nullopt;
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
