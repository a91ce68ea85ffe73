#include "steam/config_rewrite.h"

#include <cstring>

#include "text/byte_text.h"

namespace zandrel::steam {
namespace {

bool IsLeadByte(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

// End of the line that starts at `begin` (a character boundary): the position of its LF, or
// the text's size. A byte of 0x80 or more takes the next byte with it, so an LF right after
// such a lead byte belongs to the line. A byte below 0x80 always ends a character (alone or as
// a second byte), so only the run of high bytes right before an LF decides: an odd run ends
// in a lead byte, which takes the LF.
size_t LineEnd(std::string_view text, size_t begin) {
    size_t from = begin;
    while (from < text.size()) {
        const void* found = std::memchr(text.data() + from, '\n', text.size() - from);
        if (found == nullptr) {
            return text.size();
        }
        const auto lf = static_cast<size_t>(static_cast<const char*>(found) - text.data());
        size_t run = 0;
        while (lf - run > from && IsLeadByte(text[lf - run - 1])) {
            ++run;
        }
        if (run % 2 == 0) {
            return lf;
        }
        from = lf + 1;
    }
    return text.size();
}

// Contains, with a plain byte search first: a match on a character boundary is also a plain
// match, so most lines are settled without stepping through them.
bool LineContains(std::string_view line, std::string_view needle) {
    return line.find(needle) != std::string_view::npos && text::Contains(line, needle);
}

}  // namespace

std::string ServerListLine(std::string_view servers) {
    std::string line = "\t\t\t\t";
    line.append(kCmKey);
    line.append("\t\t\"");
    line.append(servers);
    line.append("\"\n");
    return line;
}

std::string HostLine(std::string_view cmHost) {
    std::string line = "\t\t\t\t\t";
    line.append(cmHost);
    line.push_back('\n');
    return line;
}

std::string RewriteConfigText(std::string_view config,
                              std::string_view servers,
                              std::string_view cmHost,
                              std::string_view cmHostSuffix) {
    const std::string serverLine = ServerListLine(servers);
    const std::string hostLine = HostLine(cmHost);
    std::string output;
    output.reserve(config.size() + config.size() / 8);
    size_t begin = 0;
    while (begin < config.size()) {
        const size_t end = LineEnd(config, begin);
        const std::string_view line = config.substr(begin, end - begin);
        if (LineContains(line, kCmKey)) {
            output.append(serverLine);
        } else if (!cmHostSuffix.empty() && LineContains(line, cmHostSuffix)) {
            output.append(hostLine);
        } else {
            output.append(line);
            output.push_back('\n');
        }
        // Past the LF; at the end of the text this leaves the loop, so a final LF gives no
        // further empty line.
        begin = end + 1;
    }
    return output;
}

}  // namespace zandrel::steam
