// The configuration rewrite on arbitrary bytes: it must not crash, it must agree with a plain
// character-by-character rewrite, every line it leaves with "CM" or the CM host suffix must be
// one of its own replacement lines, and a second run must change nothing. Other suffixes (with
// an LF, with two-byte text, sharing bytes with the key) are held to the plain rewrite too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/server_catalogue.h"
#include "steam/config_rewrite.h"
#include "text/byte_text.h"

namespace {

using zandrel::data::kCmHostSuffix;
using zandrel::steam::kCmKey;

struct Values {
    std::string_view servers;
    std::string_view cmHost;
};

// Values of the catalogue's form, and the empty values of a region that is not there.
constexpr Values kValueSets[] = {
    {"155.133.246.35:27019", "ext1-mad1.steamserver.net:443"},
    {"103.28.54.165:27017;103.28.54.165:27018;103.28.54.181:27019",
     "ext1-hkg1.steamserver.net:443"},
    {"", ""},
};

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The lines of `text` as the rewrite cuts them, each without its LF.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    size_t begin = 0;
    while (begin < text.size()) {
        size_t pos = begin;
        while (pos < text.size() && text[pos] != '\n') {
            pos += zandrel::text::CharLength(text, pos);
        }
        visit(text.substr(begin, pos - begin));
        begin = pos + 1;
    }
}

// The rewrite written the slow, obvious way: step every character, test every line with
// text::Contains. The real one takes shortcuts and must give the same bytes.
std::string ReferenceRewrite(std::string_view config,
                             const Values& values,
                             std::string_view suffix) {
    std::string out;
    ForEachLine(config, [&](std::string_view line) {
        if (zandrel::text::Contains(line, kCmKey)) {
            out += zandrel::steam::ServerListLine(values.servers);
        } else if (!suffix.empty() && zandrel::text::Contains(line, suffix)) {
            out += zandrel::steam::HostLine(values.cmHost);
        } else {
            out.append(line);
            out.push_back('\n');
        }
    });
    return out;
}

bool EndsInLoneLeadByte(std::string_view text) {
    size_t pos = 0;
    size_t last = 0;
    while (pos < text.size()) {
        last = pos;
        pos += zandrel::text::CharLength(text, pos);
    }
    return !text.empty() && pos - last == 1 && static_cast<unsigned char>(text[last]) >= 0x80;
}

// Suffixes other than the real one: empty, with an LF of its own, two-byte text, and bytes that
// the key has too, so the two needles' matches overlap.
constexpr std::string_view kOtherSuffixes[] = {"", "\n", "t\nx", "\xA1\xA1", "M\"", "\"C", ".a:"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const Values& values = kValueSets[data[0] % std::size(kValueSets)];
    const std::string_view config(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::string once =
        zandrel::steam::RewriteConfigText(config, values.servers, values.cmHost, kCmHostSuffix);

    Check(once == ReferenceRewrite(config, values, kCmHostSuffix));

    // The first byte's high bits pick another suffix for a second comparison.
    const std::string_view other = kOtherSuffixes[(data[0] >> 4) % std::size(kOtherSuffixes)];
    Check(zandrel::steam::RewriteConfigText(config, values.servers, values.cmHost, other) ==
          ReferenceRewrite(config, values, other));

    std::string serverLine = zandrel::steam::ServerListLine(values.servers);
    std::string hostLine = zandrel::steam::HostLine(values.cmHost);
    serverLine.pop_back();
    hostLine.pop_back();
    ForEachLine(once, [&](std::string_view line) {
        if (zandrel::text::Contains(line, kCmKey)) {
            Check(line == serverLine);
        } else if (zandrel::text::Contains(line, kCmHostSuffix)) {
            Check(line == hostLine);
        }
    });
    // Output always ends with LF, and only a lone lead byte at the end of the input can pair
    // with the LF added after it on the next reading.
    Check(once.empty() || once.back() == '\n');
    if (!EndsInLoneLeadByte(config)) {
        Check(zandrel::steam::RewriteConfigText(once, values.servers, values.cmHost,
                                                kCmHostSuffix) == once);
    }
    return 0;
}
