#include "steam/config_rewrite.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "text/byte_text.h"
#include "text/needle_search.h"

namespace zandrel::steam {
namespace {

static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");

// Bit 7 of each byte of `word` that is an LF, and no other bit.
uint64_t LfBytes(uint64_t word) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const uint64_t lf = word ^ 0x0A0A0A0A0A0A0A0AULL;  // zero where the byte is an LF
    return ~(((lf & kLow7) + kLow7) | lf | kLow7);
}

// Start of the line that holds `pos`: just past the last LF before `pos` that is a character
// of its own, or `floor` (a line start at or before `pos`) when there is none. Eight bytes at
// a time, since the line start is usually close and a loop that stops after a few bytes is
// mostly a mispredicted branch.
size_t LineStart(std::string_view text, size_t floor, size_t pos) {
    const char* const data = text.data();
    while (pos - floor >= 8) {
        uint64_t word;
        std::memcpy(&word, data + pos - 8, sizeof(word));
        for (uint64_t lfs = LfBytes(word); lfs != 0;) {
            // The LF nearest to `pos`: the highest marked byte.
            const int byte = 7 - std::countl_zero(lfs) / 8;
            const size_t lf = pos - 8 + static_cast<size_t>(byte);
            if (text::IsCharStart(text, floor, lf)) {
                return lf + 1;
            }
            lfs &= ~(uint64_t{0x80} << (8 * byte));
        }
        pos -= 8;
    }
    for (; pos > floor; --pos) {
        if (data[pos - 1] == '\n' && text::IsCharStart(text, floor, pos - 1)) {
            return pos;
        }
    }
    return floor;
}

// End of the line that starts at `begin` and holds `pos`: the first LF at or after `pos` that
// is a character of its own, or the text's size.
size_t LineEnd(std::string_view text, size_t begin, size_t pos) {
    while (pos < text.size()) {
        const void* found = std::memchr(text.data() + pos, '\n', text.size() - pos);
        if (found == nullptr) {
            return text.size();
        }
        const auto lf = static_cast<size_t>(static_cast<const char*>(found) - text.data());
        if (text::IsCharStart(text, begin, lf)) {
            return lf;
        }
        pos = lf + 1;
    }
    return text.size();
}

// The next match of one needle from a character boundary on, remembered until the rewrite
// has passed it, so each needle's matches are looked for once over the whole text.
class NextMatch {
  public:
    NextMatch(std::string_view text, std::string_view needle)
        : text_(text),
          search_(needle),
          size_(needle.size()),
          at_(needle.empty() ? text::npos : search_.FindIn(text)) {}

    size_t At() const { return at_; }

    // True when the remembered match lies whole inside [begin, end).
    bool Within(size_t begin, size_t end) const {
        return at_ != text::npos && at_ >= begin && at_ + size_ <= end;
    }

    // Looks again from `boundary` on when the remembered match starts before it.
    void SkipTo(size_t boundary) {
        if (at_ != text::npos && at_ < boundary) {
            at_ = search_.FindIn(text_, boundary);
        }
    }

  private:
    std::string_view text_;
    text::NeedleSearch search_;
    size_t size_;
    size_t at_;
};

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

// Only lines with a match are looked at: the text between them is copied as it is, since an
// untouched line is its own bytes and its own LF. Matches are found on the whole text, on
// character boundaries, which are the same boundaries that cutting the text into lines gives.
std::string RewriteConfigText(std::string_view config,
                              std::string_view servers,
                              std::string_view cmHost,
                              std::string_view cmHostSuffix) {
    const std::string serverLine = ServerListLine(servers);
    const std::string hostLine = HostLine(cmHost);
    NextMatch key(config, kCmKey);
    NextMatch host(config, cmHostSuffix);
    std::string output;
    output.reserve(config.size() + config.size() / 8);
    // Bytes before `copied` are in the output; both it and `floor` are line starts.
    size_t copied = 0;
    size_t floor = 0;
    while (std::min(key.At(), host.At()) != text::npos) {
        const size_t hit = std::min(key.At(), host.At());
        const size_t begin = LineStart(config, floor, hit);
        const size_t end = LineEnd(config, begin, hit);
        const std::string* replacement = key.Within(begin, end)    ? &serverLine
                                         : host.Within(begin, end) ? &hostLine
                                                                   : nullptr;
        const size_t next = std::min(end + 1, config.size());
        if (replacement != nullptr) {
            if (begin > copied) {
                output.append(config.substr(copied, begin - copied));
            }
            output.append(*replacement);
            copied = next;
            floor = next;
        } else {
            // A match that runs past its line's end: look again from its next character.
            floor = begin;
        }
        const size_t resume = replacement != nullptr ? next : hit + text::CharLength(config, hit);
        key.SkipTo(resume);
        host.SkipTo(resume);
    }
    output.append(config.substr(copied));
    // A last line without an LF of its own gains one.
    if (copied < config.size() &&
        !(config.back() == '\n' && text::IsCharStart(config, copied, config.size() - 1))) {
        output.push_back('\n');
    }
    return output;
}

}  // namespace zandrel::steam
