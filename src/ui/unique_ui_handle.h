#pragma once

// Move-only owners of the GDI and USER handles of the kit: each frees its handle exactly once.
#include <windows.h>

#include <utility>

namespace zandrel::ui {

template <typename Traits>
class UniqueUiHandle {
  public:
    using Handle = typename Traits::Handle;

    UniqueUiHandle() = default;
    explicit UniqueUiHandle(Handle owned) : handle(owned) {}
    UniqueUiHandle(const UniqueUiHandle&) = delete;
    UniqueUiHandle& operator=(const UniqueUiHandle&) = delete;
    UniqueUiHandle(UniqueUiHandle&& other) noexcept : handle(other.Release()) {}
    UniqueUiHandle& operator=(UniqueUiHandle&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    ~UniqueUiHandle() { Reset(); }

    [[nodiscard]] Handle Get() const { return handle; }
    explicit operator bool() const { return handle != nullptr; }
    [[nodiscard]] Handle Release() { return std::exchange(handle, nullptr); }
    void Reset(Handle replacement = nullptr) {
        Handle old = std::exchange(handle, replacement);
        if (old != nullptr) {
            Traits::Free(old);
        }
    }

  private:
    Handle handle = nullptr;
};

template <typename T>
struct GdiObjectTraits {
    using Handle = T;
    static void Free(T h) { ::DeleteObject(h); }
};
using UniqueFont = UniqueUiHandle<GdiObjectTraits<HFONT>>;
using UniqueBrush = UniqueUiHandle<GdiObjectTraits<HBRUSH>>;
using UniquePen = UniqueUiHandle<GdiObjectTraits<HPEN>>;
using UniqueBitmap = UniqueUiHandle<GdiObjectTraits<HBITMAP>>;

struct MemoryDcTraits {
    using Handle = HDC;
    static void Free(HDC h) { ::DeleteDC(h); }
};
using UniqueMemoryDc = UniqueUiHandle<MemoryDcTraits>;

struct IconTraits {
    using Handle = HICON;
    static void Free(HICON h) { ::DestroyIcon(h); }
};
using UniqueIcon = UniqueUiHandle<IconTraits>;

struct MenuTraits {
    using Handle = HMENU;
    static void Free(HMENU h) { ::DestroyMenu(h); }
};
using UniqueMenu = UniqueUiHandle<MenuTraits>;

struct HookTraits {
    using Handle = HHOOK;
    static void Free(HHOOK h) { ::UnhookWindowsHookEx(h); }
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
