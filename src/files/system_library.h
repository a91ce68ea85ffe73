#pragma once

// A DLL loaded on demand from the Windows system folder, never through the search path, so a
// file of the same name beside the program (a Downloads folder) cannot be loaded in its place.
// Windows only.
#include <windows.h>

#include "files/unique_resource.h"

namespace zandrel::files {

struct LibraryTraits {
    using Handle = HMODULE;
    static Handle None() { return nullptr; }
    static bool IsNone(Handle h) { return h == nullptr; }
    static void Close(Handle h) { ::FreeLibrary(h); }
};

class SystemLibrary {
  public:
    // Loads `fileName` (for example L"ws2_32.dll") by its full path in the system folder; the
    // DLLs it depends on are looked for in that folder first as well. Empty on failure.
    [[nodiscard]] static SystemLibrary Load(const wchar_t* fileName);

    SystemLibrary() = default;

    [[nodiscard]] bool Loaded() const { return module.Valid(); }
    explicit operator bool() const { return Loaded(); }
    [[nodiscard]] HMODULE Get() const { return module.Get(); }

    // The exported procedure `name` as a pointer of type `Procedure`; null when the library is
    // not loaded or has no such export.
    template <typename Procedure>
    [[nodiscard]] Procedure Find(const char* name) const {
        if (!module) {
            return nullptr;
        }
        return reinterpret_cast<Procedure>(
            reinterpret_cast<void*>(::GetProcAddress(module.Get(), name)));
    }

  private:
    explicit SystemLibrary(HMODULE owned) : module(owned) {}
    UniqueResource<LibraryTraits> module;
};

}  // namespace zandrel::files
