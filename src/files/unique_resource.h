#pragma once

#include <utility>

namespace zandrel::files {

// A move-only owner of one handle, described by Traits: `Handle`, `None()` (the value that
// owns nothing), `IsNone(h)` and `Close(h)`. It closes its handle exactly once.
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

}  // namespace zandrel::files
