#include "ui/module.h"

#include <commctrl.h>

#include <cmath>
#include <utility>
#include <vector>

#include "ui/dpi.h"
#include "ui/text_code_page.h"
#include "ui/unique_ui_handle.h"
#include "ui/window.h"

namespace zandrel::ui {
namespace {

struct ModuleState {
    // The default font at 96 DPI; lfHeight is the em height in pixels there (negative).
    LOGFONTW defaultFont{};
    bool hasDefaultFont = false;
    // The default font made for each DPI asked for, and the small icon for each size.
    std::vector<std::pair<UINT, UniqueFont>> fonts;
    std::vector<std::pair<int, UniqueIcon>> smallIcons;
    UniqueIcon smallIcon;
    UniqueIcon largeIcon;
    ATOM windowClass = 0;
};

ModuleState& State() {
    static ModuleState state;
    return state;
}

HICON LoadApplicationIcon(int width, int height) {
    return static_cast<HICON>(::LoadImageW(Instance(), MAKEINTRESOURCEW(kApplicationIconGroup),
                                           IMAGE_ICON, width, height, 0));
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
    INITCOMMONCONTROLSEX controls{sizeof(controls),
                                  ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);

    ModuleState& state = State();
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        // The message font comes at the system DPI; the kit keeps lengths at 96 DPI.
        state.defaultFont = metrics.lfMessageFont;
        state.defaultFont.lfHeight =
            ::MulDiv(state.defaultFont.lfHeight, static_cast<int>(kLayoutDpi),
                     static_cast<int>(SystemDpi()));
        state.hasDefaultFont = true;
        state.fonts.clear();
    }
    state.largeIcon.Reset(
        LoadApplicationIcon(::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON)));
    state.smallIcon.Reset(
        LoadApplicationIcon(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)));

    if (state.windowClass == 0) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        // The system's drop shadow (where the user's shadow setting is on) sets the borderless
        // window off from what lies behind it.
        windowClass.style = CS_DBLCLKS | CS_DROPSHADOW;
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
    LOGFONTW font = state.defaultFont;
    // A negative height asks GDI for the em height, which is what a GDI+ size in world units
    // (pixels at 96 DPI here) gives.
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
    state.defaultFont = font;
    state.hasDefaultFont = true;
    state.fonts.clear();
    state.fonts.emplace_back(kLayoutDpi, std::move(made));
    return true;
}

HINSTANCE Instance() {
    return ::GetModuleHandleW(nullptr);
}

HFONT DefaultFont(UINT dpi) {
    ModuleState& state = State();
    for (const auto& [madeFor, font] : state.fonts) {
        if (madeFor == dpi) {
            return font.Get();
        }
    }
    if (state.hasDefaultFont) {
        LOGFONTW font = state.defaultFont;
        font.lfHeight = ScaleToDpi(font.lfHeight, dpi);
        UniqueFont made(::CreateFontIndirectW(&font));
        if (made) {
            state.fonts.emplace_back(dpi, std::move(made));
            return state.fonts.back().second.Get();
        }
    }
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

HICON SmallIcon() {
    return State().smallIcon.Get();
}

HICON SmallIcon(int size) {
    ModuleState& state = State();
    for (const auto& [madeAt, icon] : state.smallIcons) {
        if (madeAt == size) {
            return icon.Get();
        }
    }
    UniqueIcon made(LoadApplicationIcon(size, size));
    if (!made) {
        return SmallIcon();
    }
    state.smallIcons.emplace_back(size, std::move(made));
    return state.smallIcons.back().second.Get();
}

HICON LargeIcon() {
    return State().largeIcon.Get();
}

}  // namespace zandrel::ui
