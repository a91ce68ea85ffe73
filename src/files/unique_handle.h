#pragma once

// Move-only owners of Win32 handles: each closes its handle exactly once. Windows only.
#include <windows.h>

#include "files/unique_resource.h"

namespace zandrel::files {

// Kernel objects closed with CloseHandle: files, processes, threads, snapshots. Both null and
// INVALID_HANDLE_VALUE mean "no handle", since Win32 functions return either on failure.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle None() { return nullptr; }
    static bool IsNone(Handle h) { return h == nullptr || h == INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { ::CloseHandle(h); }
};
using UniqueHandle = UniqueResource<KernelHandleTraits>;

// A file search of FindFirstFileW, closed with FindClose.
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

// A view of a file mapping (MapViewOfFile), unmapped with UnmapViewOfFile.
struct MappedViewTraits {
    using Handle = void*;
    static Handle None() { return nullptr; }
    static bool IsNone(Handle h) { return h == nullptr; }
    static void Close(Handle h) { ::UnmapViewOfFile(h); }
};
using UniqueMappedView = UniqueResource<MappedViewTraits>;

}  // namespace zandrel::files
