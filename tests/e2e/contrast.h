#pragma once

// Colours read off the screen, judged as a reader sees them: the WCAG contrast ratio of two
// colours (from their sRGB relative luminance) and the colour that most of a picture has.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "driver/driver.h"

namespace zandrel::e2e {

// The relative luminance of an sRGB colour, from 0 (black) to 1 (white).
inline double RelativeLuminance(COLORREF colour) {
    const auto linear = [](BYTE channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(GetRValue(colour)) + 0.7152 * linear(GetGValue(colour)) +
           0.0722 * linear(GetBValue(colour));
}

// The contrast ratio of two colours, from 1 (the same) to 21 (black and white).
inline double ContrastRatio(COLORREF first, COLORREF second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The colour most pixels of `picture` have.
inline COLORREF MostCommonColour(const Picture& picture) {
    std::vector<COLORREF> sorted = picture.pixels;
    std::sort(sorted.begin(), sorted.end());
    COLORREF common = CLR_INVALID;
    size_t most = 0;
    for (auto run = sorted.begin(); run != sorted.end();) {
        const auto next = std::upper_bound(run, sorted.end(), *run);
        if (static_cast<size_t>(next - run) > most) {
            most = static_cast<size_t>(next - run);
            common = *run;
        }
        run = next;
    }
    return common;
}

// How many pixels of `picture` have at least `ratio` against `background`.
inline int PixelsStandingOut(const Picture& picture, COLORREF background, double ratio) {
    return static_cast<int>(
        std::count_if(picture.pixels.begin(), picture.pixels.end(),
                      [&](COLORREF pixel) { return ContrastRatio(pixel, background) >= ratio; }));
}

}  // namespace zandrel::e2e
