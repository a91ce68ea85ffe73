#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The program's text: raw bytes read as code page 936. A byte of 0x80 or more starts a
// two-byte character and takes the next byte with it (unless it is the last byte of the
// text), so no search below ever matches from the second byte of a character, and no
// operation ever cuts a character in two. Positions count bytes from 0.
namespace zandrel::text {

inline constexpr size_t npos = std::string_view::npos;

// Number of bytes of the character that starts at `pos` (< text.size()): 2 for a byte of 0x80
// or more that is followed by another byte, 1 otherwise.
size_t CharLength(std::string_view text, size_t pos);

// Position of the first occurrence of `needle` that starts on a character boundary at or
// after `from` (which must itself be a boundary); npos when there is none. An empty needle
// is found at `from`.
size_t Find(std::string_view text, std::string_view needle, size_t from = 0);

// True when Find would find `needle` in `text`.
bool Contains(std::string_view text, std::string_view needle);

// `text` with every occurrence of `from`, found left to right by Find and never overlapping,
// replaced by `to`. An empty `from` leaves the text as it is.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// `text` without the ASCII spaces and full-width spaces (A1 A1) at both of its ends. Tabs,
// CR, LF and other control bytes stay.
std::string_view Trim(std::string_view text);

// True when Trim leaves nothing.
bool IsBlank(std::string_view text);

// `text` with the ASCII letters A to Z made lower case; every other byte, and both bytes of
// every two-byte character, unchanged.
std::string AsciiLower(std::string_view text);

// One change of a text: the `size` bytes at `at` become `with`.
struct Splice {
    size_t at;
    size_t size;
    std::string with;
};

// `text` with `splices` made, which lie inside it and do not overlap; splices at the same
// place are made in their order, so an insertion listed after a replacement that ends where
// it stands follows the replacement.
std::string Spliced(std::string_view text, std::vector<Splice> splices);

// True when every byte of `text` is a printable ASCII character (0x20 to 0x7E): the same bytes
// in code page 936 and in UTF-8, and never a line end.
bool IsPrintableAscii(std::string_view text);

}  // namespace zandrel::text
