#pragma once

// Move-only owners of Win32 handles: each closes its handle exactly once. Windows only.
#include <windows.h>

#include <utility>

namespace zandrel::files {

// Owns a handle described by Traits (its "none" values and how to close it).
template <typename Traits>
class UniqueResource {
  public:
    using Handle = typename Traits::Handle;

    UniqueResource() = default;
    explicit UniqueResource(Handle owned) : handle(owned) {}
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    UniqueResource(UniqueResource&& other) noexcept : handle(other.Release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    ~UniqueResource() { Reset(); }

    [[nodiscard]] Handle Get() const { return handle; }
    [[nodiscard]] bool Valid() const { return !Traits::IsNone(handle); }
    explicit operator bool() const { return Valid(); }

    // Gives up ownership without closing.
    [[nodiscard]] Handle Release() { return std::exchange(handle, Traits::None()); }

    void Reset(Handle replacement = Traits::None()) {
        Handle old = std::exchange(handle, replacement);
        if (!Traits::IsNone(old)) {
            Traits::Close(old);
        }
    }

  private:
    Handle handle = Traits::None();
};

// Kernel objects closed with CloseHandle: files, processes, threads, snapshots. Both null and
// INVALID_HANDLE_VALUE mean "no handle", since Win32 functions return either on failure.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle None() { return nullptr; }
    static bool IsNone(Handle h) { return h == nullptr || h == INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { ::CloseHandle(h); }
};
using UniqueHandle = UniqueResource<KernelHandleTraits>;

// A file search of FindFirstFileA, closed with FindClose.
struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle None() { return INVALID_HANDLE_VALUE; }
    static bool IsNone(Handle h) { return h == nullptr || h == INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { ::FindClose(h); }
};
using UniqueFindHandle = UniqueResource<FindHandleTraits>;

// An open registry key, closed with RegCloseKey.
struct RegistryKeyTraits {
    using Handle = HKEY;
    static Handle None() { return nullptr; }
    static bool IsNone(Handle h) { return h == nullptr; }
    static void Close(Handle h) { ::RegCloseKey(h); }
};
using UniqueRegistryKey = UniqueResource<RegistryKeyTraits>;

}  // namespace zandrel::files
