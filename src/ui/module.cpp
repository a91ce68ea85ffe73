#include "ui/module.h"

#include <commctrl.h>

#include <cmath>

#include "ui/text_code_page.h"
#include "ui/unique_ui_handle.h"
#include "ui/window.h"

namespace zandrel::ui {
namespace {

struct ModuleState {
    UniqueFont defaultFont;
    UniqueIcon smallIcon;
    UniqueIcon largeIcon;
    ATOM windowClass = 0;
};

ModuleState& State() {
    static ModuleState state;
    return state;
}

HICON LoadApplicationIcon(int metricX, int metricY) {
    return static_cast<HICON>(::LoadImageW(Instance(), MAKEINTRESOURCEW(kApplicationIconGroup),
                                           IMAGE_ICON, ::GetSystemMetrics(metricX),
                                           ::GetSystemMetrics(metricY), 0));
}

// GDI font quality for a GDI+ text rendering hint.
BYTE QualityForHint(int hint) {
    switch (hint) {
        case 1:
        case 2:
            return NONANTIALIASED_QUALITY;
        case 3:
        case 4:
            return ANTIALIASED_QUALITY;
        case 5:
            return CLEARTYPE_QUALITY;
        default:
            return DEFAULT_QUALITY;
    }
}

}  // namespace

bool StartModule() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);

    ModuleState& state = State();
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        state.defaultFont.Reset(::CreateFontIndirectW(&metrics.lfMessageFont));
    }
    state.largeIcon.Reset(LoadApplicationIcon(SM_CXICON, SM_CYICON));
    state.smallIcon.Reset(LoadApplicationIcon(SM_CXSMICON, SM_CYSMICON));

    if (state.windowClass == 0) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = Window::Procedure;
        windowClass.hInstance = Instance();
        windowClass.hIcon = state.largeIcon.Get();
        windowClass.hIconSm = state.smallIcon.Get();
        windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        windowClass.lpszClassName = kWindowClassName;
        state.windowClass = ::RegisterClassExW(&windowClass);
    }
    return state.windowClass != 0;
}

bool Initialise(const InitArgs& args) {
    ModuleState& state = State();
    LOGFONTW font{};
    if (state.defaultFont) {
        ::GetObjectW(state.defaultFont.Get(), sizeof(font), &font);
    }
    // A negative height asks GDI for the em height, which is what a GDI+ size in world units
    // (pixels here) gives.
    font.lfHeight = -static_cast<LONG>(std::lround(args.defaultFontSize));
    font.lfWidth = 0;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = QualityForHint(args.textRenderingHint);
    const std::wstring face = Widen(args.defaultFontName);
    lstrcpynW(font.lfFaceName, face.c_str(), LF_FACESIZE);
    UniqueFont made(::CreateFontIndirectW(&font));
    if (!made) {
        return false;
    }
    state.defaultFont = std::move(made);
    return true;
}

HINSTANCE Instance() {
    return ::GetModuleHandleW(nullptr);
}

HFONT DefaultFont() {
    HFONT font = State().defaultFont.Get();
    return font != nullptr ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

HICON SmallIcon() {
    return State().smallIcon.Get();
}

HICON LargeIcon() {
    return State().largeIcon.Get();
}

}  // namespace zandrel::ui
