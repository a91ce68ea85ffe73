#include "steam/registry_text.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "files/unique_handle.h"

namespace zandrel::steam {
namespace {

constexpr DWORD kFirstBufferSize = 1024;

}  // namespace

std::wstring ReadRegistryText(std::wstring_view path) {
    if (path.empty()) {
        return {};
    }
    const size_t split = path.rfind(L'\\');
    const std::wstring keyPath(split == std::wstring_view::npos ? path : path.substr(0, split));
    const std::wstring valueName(split == std::wstring_view::npos ? std::wstring_view()
                                                                  : path.substr(split + 1));

    HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_QUERY_VALUE, &opened) !=
        ERROR_SUCCESS) {
        return {};
    }
    files::UniqueRegistryKey key(opened);

    std::vector<BYTE> buffer(kFirstBufferSize);
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(buffer.size());
    LONG status =
        ::RegQueryValueExW(key.Get(), valueName.c_str(), nullptr, &type, buffer.data(), &size);
    // The value may grow between two queries, so ask again until it fits.
    while (status == ERROR_MORE_DATA) {
        buffer.resize(size);
        size = static_cast<DWORD>(buffer.size());
        status =
            ::RegQueryValueExW(key.Get(), valueName.c_str(), nullptr, &type, buffer.data(), &size);
    }
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return {};
    }
    // Only the `size` bytes returned are data: a value stored without its terminating zero is
    // not followed by one in the buffer, and an odd last byte is no whole character.
    const size_t length = std::min<size_t>(size, buffer.size()) / sizeof(wchar_t);
    std::wstring value(length, L'\0');
    std::copy_n(buffer.data(), length * sizeof(wchar_t), reinterpret_cast<BYTE*>(value.data()));
    const size_t zero = value.find(L'\0');
    if (zero != std::wstring::npos) {
        value.resize(zero);
    }
    return value;
}

}  // namespace zandrel::steam
