#pragma once

// Move-only owners of the GDI and USER handles of the kit: each frees its handle exactly once.
#include <windows.h>

#include <commctrl.h>

#include "files/unique_resource.h"

namespace zandrel::ui {

// USER and GDI handles own nothing when null.
template <typename T>
struct NullIsNone {
    using Handle = T;
    static T None() { return nullptr; }
    static bool IsNone(T h) { return h == nullptr; }
};

template <typename Traits>
using UniqueUiHandle = files::UniqueResource<Traits>;

template <typename T>
struct GdiObjectTraits : NullIsNone<T> {
    static void Close(T h) { ::DeleteObject(h); }
};
using UniqueFont = UniqueUiHandle<GdiObjectTraits<HFONT>>;
using UniqueBrush = UniqueUiHandle<GdiObjectTraits<HBRUSH>>;
using UniquePen = UniqueUiHandle<GdiObjectTraits<HPEN>>;
using UniqueBitmap = UniqueUiHandle<GdiObjectTraits<HBITMAP>>;

struct MemoryDcTraits : NullIsNone<HDC> {
    static void Close(HDC h) { ::DeleteDC(h); }
};
using UniqueMemoryDc = UniqueUiHandle<MemoryDcTraits>;

struct IconTraits : NullIsNone<HICON> {
    static void Close(HICON h) { ::DestroyIcon(h); }
};
using UniqueIcon = UniqueUiHandle<IconTraits>;

struct MenuTraits : NullIsNone<HMENU> {
    static void Close(HMENU h) { ::DestroyMenu(h); }
};
using UniqueMenu = UniqueUiHandle<MenuTraits>;

struct HookTraits : NullIsNone<HHOOK> {
    static void Close(HHOOK h) { ::UnhookWindowsHookEx(h); }
};
using UniqueHook = UniqueUiHandle<HookTraits>;

struct ImageListTraits : NullIsNone<HIMAGELIST> {
    static void Close(HIMAGELIST h) { ::ImageList_Destroy(h); }
};
using UniqueImageList = UniqueUiHandle<ImageListTraits>;

// Selects a GDI object into a device context for one scope and puts the old one back.
class SelectedObject {
  public:
    SelectedObject(HDC target, HGDIOBJ object) : dc(target), old(::SelectObject(target, object)) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() { ::SelectObject(dc, old); }

  private:
    HDC dc;       // not owned
    HGDIOBJ old;  // not owned
};

// A device context borrowed from a window for one scope, given back with ReleaseDC.
class WindowDc {
  public:
    // The client area's context (GetDC); a null window gives the screen's.
    static WindowDc Client(HWND window) { return WindowDc(window, ::GetDC(window)); }
    // The whole window's context, frame included (GetWindowDC).
    static WindowDc Whole(HWND window) { return WindowDc(window, ::GetWindowDC(window)); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    ~WindowDc() {
        if (dc != nullptr) {
            ::ReleaseDC(window, dc);
        }
    }
    [[nodiscard]] HDC Get() const { return dc; }

  private:
    WindowDc(HWND owner, HDC context) : window(owner), dc(context) {}
    HWND window;  // not owned
    HDC dc;
};

// The painting of one WM_PAINT: BeginPaint now, EndPaint at the end of the scope.
class PaintScope {
  public:
    explicit PaintScope(HWND target) : window(target), dc(::BeginPaint(target, &paint)) {}
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope() { ::EndPaint(window, &paint); }
    [[nodiscard]] HDC Get() const { return dc; }

  private:
    HWND window;  // not owned
    PAINTSTRUCT paint{};
    HDC dc;  // released by EndPaint
};

}  // namespace zandrel::ui
