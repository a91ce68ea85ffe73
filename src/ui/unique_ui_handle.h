#pragma once

// Move-only owners of the GDI and USER handles of the kit: each frees its handle exactly once.
#include <windows.h>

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

}  // namespace zandrel::ui
