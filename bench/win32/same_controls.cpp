// The second yardstick for the whole-process figures: the main window's native parts and
// nothing else. A window of the same class style, window styles and size, a common controls 6
// list view (same styles, one column, the 18 region names), a push button and an edit box,
// all in the same CJK font, with the program's own manifest. What the program spends beyond
// this is spent in its own code.
#include <windows.h>

#include <commctrl.h>

#include <iterator>

#include "app/start/startup_marks.h"

using zandrel::app::MarkStartupStep;

namespace {

constexpr wchar_t kClassName[] = L"ZandrelSameControls";

constexpr const wchar_t* kRegionNames[] = {
    L"江苏无锡联通", L"江苏无锡电信",   L"香港",         L"新加坡",         L"日本东京",
    L"澳大利亚悉尼", L"美国洛杉矶",     L"美国西雅图",   L"美国达拉斯",     L"美国阿什本",
    L"德国法兰克福", L"瑞典斯德哥尔摩", L"卢森堡",       L"荷兰阿姆斯特丹", L"英国伦敦",
    L"奥地利维也纳", L"波兰华沙",       L"西班牙马德里",
};

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND Child(HWND parent,
           const wchar_t* className,
           DWORD style,
           const wchar_t* text,
           int x,
           int y,
           int width,
           int height,
           HFONT font) {
    HWND child =
        CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, width,
                        height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The program's marks where it does the same (bench/whole-process.sh with MARKS=1).
    MarkStartupStep("process");
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);

    LOGFONTW face{};
    face.lfHeight = -12;
    face.lfCharSet = DEFAULT_CHARSET;
    face.lfQuality = CLEARTYPE_QUALITY;
    lstrcpynW(face.lfFaceName, L"微软雅黑", LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&face);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_APPWINDOW, kClassName, L"ZandrelSameControls",
                                  WS_POPUP | WS_SYSMENU | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 266, 318, nullptr, nullptr, instance, nullptr);
    MarkStartupStep("window");

    HWND list = Child(window, WC_LISTVIEWW,
                      LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER, L"", 8, 36,
                      216, 209, font);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.cx = 200;
    column.pszText = const_cast<wchar_t*>(L"地区");
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    MarkStartupStep("list");
    for (int row = 0; row < static_cast<int>(std::size(kRegionNames)); ++row) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<wchar_t*>(kRegionNames[row]);
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    MarkStartupStep("rows");
    Child(window, L"BUTTON", BS_PUSHBUTTON, L"启动Steam", 8, 253, 72, 24, font);
    Child(window, L"EDIT", ES_LEFT | ES_AUTOHSCROLL, L"-udp -nofriendsui", 88, 253, 136, 24, font);
    MarkStartupStep("controls");

    ShowWindow(window, SW_SHOWNORMAL);
    MarkStartupStep("show");
    zandrel::app::WriteStartupMarks();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
