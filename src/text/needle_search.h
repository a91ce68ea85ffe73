#pragma once

#include <cstddef>
#include <string_view>

// A search for one needle in byte text that is run many times: it finds what text::Find finds
// (the first occurrence at or after a character boundary that itself starts on a boundary),
// without stepping through the text a character at a time. memchr looks for the needle's
// rarest byte, its second rarest byte and then a compare confirm the whole needle, and only then is
// the match's boundary checked by counting the run of high bytes right before it.
namespace zandrel::text {

class NeedleSearch {
  public:
    // `needle` must outlive the search.
    explicit NeedleSearch(std::string_view needle);

    // Same as text::Find(text, needle, from); `from` must be a character boundary.
    size_t FindIn(std::string_view text, size_t from = 0) const;

  private:
    // First plain occurrence at or after `from`, boundary or not.
    size_t FindBytes(std::string_view text, size_t from) const;

    std::string_view needle_;
    // Offset in the needle of the byte that memchr looks for.
    size_t rareOffset_ = 0;
    // Offset of the second rarest byte, checked before the whole needle is compared.
    size_t checkOffset_ = 0;
};

// True when `pos` starts a character, given that `boundary` (<= pos) does: a byte below 0x80
// always ends a character, so only the run of high bytes right before `pos` decides, and an
// odd run ends in a lead byte that takes the byte at `pos`.
inline bool IsCharStart(std::string_view text, size_t boundary, size_t pos) {
    size_t run = 0;
    while (pos - run > boundary && static_cast<unsigned char>(text[pos - run - 1]) >= 0x80) {
        ++run;
    }
    return run % 2 == 0;
}

}  // namespace zandrel::text
