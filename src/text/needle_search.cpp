#include "text/needle_search.h"

#include <cstring>

#include "text/byte_text.h"

namespace zandrel::text {
namespace {

// Bytes of configuration and INI text from the most to the least common, roughly; every byte
// not listed counts as rarer than all of them. The separators of server lists (".:;") come
// early: a configuration's server lists hold many of them.
constexpr std::string_view kCommonBytes =
    "\t\"\n\r 0123456789.:;etaoinsrhldcumfpgwybvk_-/\\=xjqzSCTAPBDRHFGLEWNIOUMVKYJQZX";

size_t Commonness(char c) {
    const size_t rank = kCommonBytes.find(c);
    return rank == std::string_view::npos ? 0 : kCommonBytes.size() - rank;
}

}  // namespace

NeedleSearch::NeedleSearch(std::string_view needle) : needle_(needle) {
    for (size_t offset = 1; offset < needle.size(); ++offset) {
        if (Commonness(needle[offset]) < Commonness(needle[rareOffset_])) {
            rareOffset_ = offset;
        }
    }
    for (size_t offset = 0; offset < needle.size(); ++offset) {
        if (offset != rareOffset_ &&
            (checkOffset_ == rareOffset_ ||
             Commonness(needle[offset]) < Commonness(needle[checkOffset_]))) {
            checkOffset_ = offset;
        }
    }
}

size_t NeedleSearch::FindBytes(std::string_view text, size_t from) const {
    if (text.size() < needle_.size() || from > text.size() - needle_.size()) {
        return npos;
    }
    const char* const data = text.data();
    const char rare = needle_[rareOffset_];
    const char check = needle_[checkOffset_];
    // The rare byte of a match at the last possible start is the last one worth looking at.
    const char* pos = data + from + rareOffset_;
    const char* const end = data + (text.size() - needle_.size()) + rareOffset_ + 1;
    while (pos < end) {
        const auto* found = static_cast<const char*>(std::memchr(pos, rare, end - pos));
        if (found == nullptr) {
            return npos;
        }
        const char* start = found - rareOffset_;
        // The second rarest byte settles most candidates without a call.
        if (start[checkOffset_] == check &&
            std::memcmp(start, needle_.data(), needle_.size()) == 0) {
            return static_cast<size_t>(start - data);
        }
        pos = found + 1;
    }
    return npos;
}

size_t NeedleSearch::FindIn(std::string_view text, size_t from) const {
    if (needle_.empty()) {
        return from <= text.size() ? from : npos;
    }
    size_t boundary = from;
    for (size_t hit = FindBytes(text, from); hit != npos; hit = FindBytes(text, boundary)) {
        if (IsCharStart(text, boundary, hit)) {
            return hit;
        }
        // The byte before the match is a lead byte that takes the match's first byte, so the
        // next character starts right after it; searching on from there keeps every run of
        // high bytes counted once.
        boundary = hit + 1;
    }
    return npos;
}

}  // namespace zandrel::text
