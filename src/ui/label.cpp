#include "ui/label.h"

#include <cmath>

#include "ui/colour_scheme.h"
#include "ui/module.h"
#include "ui/text_code_page.h"

namespace zandrel::ui {
namespace {

// One column of the background, top to bottom, as a premultiplied 32-bit bitmap.
UniqueBitmap MakeColumn(Argb top, Argb bottom, int lineType, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap column(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!column || bits == nullptr) {
        return {};
    }
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int row = 0; row < height; ++row) {
        // GDI+'s vertical gradient: the top edge has the first colour, the bottom edge the
        // second, linear in between (sampled at the middle of each pixel row).
        const double t = lineType == 1 ? (row + 0.5) / height : 0.0;
        auto channel = [t](std::uint8_t a, std::uint8_t b) { return a + (b - a) * t; };
        const double alpha = channel(AlphaOf(top), AlphaOf(bottom));
        auto premultiplied = [alpha](double value) {
            return static_cast<std::uint32_t>(std::lround(value * alpha / 255.0));
        };
        pixels[row] = (static_cast<std::uint32_t>(std::lround(alpha)) << 24) |
                      (premultiplied(channel(RedOf(top), RedOf(bottom))) << 16) |
                      (premultiplied(channel(GreenOf(top), GreenOf(bottom))) << 8) |
                      premultiplied(channel(BlueOf(top), BlueOf(bottom)));
    }
    return column;
}

}  // namespace

Label::~Label() {
    Destroy();
}

bool Label::Create(Window& parent, const CreateArgs& args) {
    if (parentHandle != nullptr || parent.Handle() == nullptr) {
        return false;
    }
    settings = args;
    text = Widen(args.text);
    parentHandle = parent.Handle();
    parent.AddPaintedElement(this);
    return true;
}

void Label::Destroy() {
    if (parentHandle == nullptr) {
        return;
    }
    // The window may have gone first; then it no longer lists the label.
    if (Window* parent = Window::FromHandle(parentHandle)) {
        parent->RemovePaintedElement(this);
    }
    parentHandle = nullptr;
    gradient.Reset();
    gradientHeight = 0;
}

void Label::Paint(HDC dc, UINT dpi) {
    const RECT box = ScaledRect(settings.placement, dpi);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    // The gradient is made afresh at the drawn height, so it stays smooth at any DPI.
    if (height > 0 && height != gradientHeight) {
        gradient =
            MakeColumn(settings.background1, settings.background2, settings.lineType, height);
        gradientHeight = gradient ? height : 0;
    }
    // A high-contrast scheme has no translucent panels: the window's own colour shows through.
    if (gradient && !HighContrast()) {
        UniqueMemoryDc source(::CreateCompatibleDC(dc));
        SelectedObject selected(source.Get(), gradient.Get());
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        // gdi32's own entry point: msimg32.dll, which exports AlphaBlend, is not one of the
        // DLLs that Windows always takes from the system folder.
        ::GdiAlphaBlend(dc, box.left, box.top, width, height, source.Get(), 0, 0, 1, height, blend);
    }
    if (!text.empty()) {
        RECT textBox = box;
        SelectedObject font(dc, DefaultFont(dpi));
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, SchemeColour(RgbOf(settings.textColour), COLOR_WINDOWTEXT));
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textBox,
                    DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
}

}  // namespace zandrel::ui
