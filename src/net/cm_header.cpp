/*
 * Checks byte by byte whether a connection's first bytes form a CM packet header, keeping its
 * progress between calls to Add.
 */
#include "net/cm_header.h"

#include <cstdint>

namespace zandrel::net {
namespace {

constexpr std::string_view kMagic = "VT01";
constexpr uint32_t kMinimumLength = 4;

}  // namespace

HeaderVerdict CmHeaderReader::Add(std::string_view received) {
    for (char c : received) {
        // Also keeps `count` inside `bytes`: the 8th byte settles the verdict, so a 9th is never
        // stored.
        if (verdict != HeaderVerdict::kIncomplete) {
            break;
        }
        bytes[count] = static_cast<unsigned char>(c);
        ++count;
        // Tested before the full count, so a wrong 8th byte gives kNotCm.
        if (count > 4 && c != kMagic[count - 5]) {
            verdict = HeaderVerdict::kNotCm;
        } else if (count == 4) {
            // Bytes 3, 0, 0, 0 give 3 and are refused; 4, 0, 0, 0 pass.
            const uint32_t length = bytes[0] | (uint32_t{bytes[1]} << 8) |
                                    (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
            if (length < kMinimumLength) {
                verdict = HeaderVerdict::kNotCm;
            }
        } else if (count == kCmHeaderBytes) {
            verdict = HeaderVerdict::kCmHeader;
        }
    }
    return verdict;
}

size_t CmHeaderReader::Missing() const {
    return verdict == HeaderVerdict::kIncomplete ? kCmHeaderBytes - count : 0;
}

}  // namespace zandrel::net
