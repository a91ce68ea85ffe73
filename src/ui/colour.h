#pragma once

#include <cstdint>

// The kit's colours: 32-bit ARGB (alpha in the top byte, then red, green, blue), made from a
// Windows RGB value (red in the lowest byte) and an alpha.
namespace zandrel::ui {

using Argb = std::uint32_t;

// The ARGB value of the Windows RGB value `rgb` with `alpha` (opaque when not given).
constexpr Argb MakeArgb(std::uint32_t rgb, std::uint8_t alpha = 255) {
    const std::uint32_t red = rgb & 0xFF;
    const std::uint32_t green = (rgb >> 8) & 0xFF;
    const std::uint32_t blue = (rgb >> 16) & 0xFF;
    return (static_cast<std::uint32_t>(alpha) << 24) | (red << 16) | (green << 8) | blue;
}

constexpr std::uint8_t AlphaOf(Argb colour) {
    return static_cast<std::uint8_t>(colour >> 24);
}
constexpr std::uint8_t RedOf(Argb colour) {
    return static_cast<std::uint8_t>(colour >> 16);
}
constexpr std::uint8_t GreenOf(Argb colour) {
    return static_cast<std::uint8_t>(colour >> 8);
}
constexpr std::uint8_t BlueOf(Argb colour) {
    return static_cast<std::uint8_t>(colour);
}

// The Windows RGB value of `colour`, its alpha dropped.
constexpr std::uint32_t RgbOf(Argb colour) {
    return static_cast<std::uint32_t>(RedOf(colour)) |
           (static_cast<std::uint32_t>(GreenOf(colour)) << 8) |
           (static_cast<std::uint32_t>(BlueOf(colour)) << 16);
}

// The Windows RGB value that `colour` gives when drawn over the opaque Windows RGB `below`.
constexpr std::uint32_t RgbOver(Argb colour, std::uint32_t below) {
    const std::uint32_t alpha = AlphaOf(colour);
    auto mix = [alpha](std::uint32_t top, std::uint32_t bottom) {
        return (top * alpha + bottom * (255 - alpha) + 127) / 255;
    };
    return mix(RedOf(colour), below & 0xFF) | (mix(GreenOf(colour), (below >> 8) & 0xFF) << 8) |
           (mix(BlueOf(colour), (below >> 16) & 0xFF) << 16);
}

}  // namespace zandrel::ui
