#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The packet header that a Steam connection manager (CM) sends by itself right after it
// accepts a TCP connection: a 4-byte little-endian length of at least 4, then "VT01".
namespace zandrel::net {

inline constexpr size_t kCmHeaderBytes = 8;

enum class HeaderVerdict {
    kIncomplete,  // fewer than 8 bytes so far, and nothing wrong with them yet
    kCmHeader,    // the first 8 bytes form a CM packet header
    kNotCm,       // the bytes cannot begin a CM packet
};

// The first bytes of one connection, gathered over as many reads as they arrive in. The
// verdict comes as soon as it is certain: a wrong byte of the magic or a length below 4
// settles it before the 8th byte.
class CmHeaderReader {
  public:
    // Adds received bytes (those after the 8th are not looked at) and returns the verdict.
    HeaderVerdict Add(std::string_view received);
    [[nodiscard]] HeaderVerdict Verdict() const { return verdict; }
    // How many more bytes the header needs; 0 once the verdict is known.
    [[nodiscard]] size_t Missing() const;

  private:
    std::array<unsigned char, kCmHeaderBytes> bytes{};
    size_t count = 0;
    HeaderVerdict verdict = HeaderVerdict::kIncomplete;
};

}  // namespace zandrel::net
