#include "steam/registry_text.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "files/unique_handle.h"

namespace zandrel::steam {
namespace {

constexpr DWORD kFirstBufferSize = 1024;

}  // namespace

std::string ReadRegistryText(std::string_view path) {
    if (path.empty()) {
        return {};
    }
    const size_t split = path.rfind('\\');
    const std::string keyPath(split == std::string_view::npos ? path : path.substr(0, split));
    const std::string valueName(split == std::string_view::npos ? std::string_view()
                                                                : path.substr(split + 1));

    HKEY opened = nullptr;
    if (::RegOpenKeyA(HKEY_CURRENT_USER, keyPath.c_str(), &opened) != ERROR_SUCCESS) {
        return {};
    }
    files::UniqueRegistryKey key(opened);

    std::vector<BYTE> buffer(kFirstBufferSize);
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(buffer.size());
    LONG status =
        ::RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type, buffer.data(), &size);
    // The value may grow between two queries, so ask again until it fits.
    while (status == ERROR_MORE_DATA) {
        buffer.resize(size);
        size = static_cast<DWORD>(buffer.size());
        status =
            ::RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type, buffer.data(), &size);
    }
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return {};
    }
    // Only the `size` bytes returned are data: a value stored without its terminating zero is
    // not followed by one in the buffer.
    const size_t length = std::min<size_t>(size, buffer.size());
    std::string value(reinterpret_cast<const char*>(buffer.data()), length);
    const size_t zero = value.find('\0');
    if (zero != std::string::npos) {
        value.resize(zero);
    }
    return value;
}

}  // namespace zandrel::steam
