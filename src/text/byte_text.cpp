#include "text/byte_text.h"

#include <algorithm>

namespace zandrel::text {
namespace {

constexpr std::string_view kFullWidthSpace = "\xA1\xA1";

bool IsLeadByte(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

// Bytes of the blank character at `pos`, or 0 when the character there is not blank.
size_t BlankLength(std::string_view text, size_t pos) {
    if (text[pos] == ' ') {
        return 1;
    }
    return text.substr(pos, 2) == kFullWidthSpace ? 2 : 0;
}

}  // namespace

size_t CharLength(std::string_view text, size_t pos) {
    return IsLeadByte(text[pos]) && pos + 1 < text.size() ? 2 : 1;
}

size_t Find(std::string_view text, std::string_view needle, size_t from) {
    if (needle.size() > text.size()) {
        return npos;
    }
    for (size_t pos = from; pos + needle.size() <= text.size(); pos += CharLength(text, pos)) {
        if (text.compare(pos, needle.size(), needle) == 0) {
            return pos;
        }
    }
    return npos;
}

bool Contains(std::string_view text, std::string_view needle) {
    return Find(text, needle) != npos;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    size_t copied = 0;
    for (size_t hit = Find(text, from); hit != npos; hit = Find(text, from, copied)) {
        result.append(text.substr(copied, hit - copied));
        result.append(to);
        copied = hit + from.size();
    }
    result.append(text.substr(copied));
    return result;
}

std::string_view Trim(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        size_t blank = BlankLength(text, begin);
        if (blank == 0) {
            break;
        }
        begin += blank;
    }
    // The end can only be found walking forward: a trail byte A1 may belong to the
    // character before it.
    size_t end = begin;
    for (size_t pos = begin; pos < text.size();) {
        size_t length = CharLength(text, pos);
        if (BlankLength(text, pos) == 0) {
            end = pos + length;
        }
        pos += length;
    }
    return text.substr(begin, end - begin);
}

bool IsBlank(std::string_view text) {
    return Trim(text).empty();
}

std::string AsciiLower(std::string_view text) {
    std::string result(text);
    for (size_t pos = 0; pos < result.size(); pos += CharLength(result, pos)) {
        char c = result[pos];
        if (c >= 'A' && c <= 'Z') {
            result[pos] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

std::string Spliced(std::string_view text, std::vector<Splice> splices) {
    std::stable_sort(splices.begin(), splices.end(),
                     [](const Splice& a, const Splice& b) { return a.at < b.at; });
    std::string result;
    size_t copied = 0;
    for (const Splice& splice : splices) {
        result.append(text.substr(copied, splice.at - copied)).append(splice.with);
        copied = splice.at + splice.size;
    }
    result.append(text.substr(copied));
    return result;
}

bool IsPrintableAscii(std::string_view text) {
    for (char c : text) {
        if (c < ' ' || c > '~') {
            return false;
        }
    }
    return true;
}

}  // namespace zandrel::text
