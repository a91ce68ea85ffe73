#include "files/write_target.h"

#include <windows.h>

#include "files/unique_handle.h"

namespace zandrel::files {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// True when nothing at all has the name `path`, not even a link whose target is missing.
// Windows shows such a link's own attributes. Wine shows nothing for a dangling Unix link, so
// a creation that must not meet an existing name tells: it fails on the link, and otherwise
// makes a file that goes again when its handle closes (also when the process is killed).
bool NameIsFree(const std::wstring& path) {
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    UniqueHandle probe(::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                     nullptr));
    return probe.Valid();
}

// The final path of the open file `file` ("\\?\C:\..." or "\\?\UNC\..."), or empty when the
// system cannot give one (some network and RAM-disk drivers).
std::wstring FinalPath(HANDLE file) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD got =
            ::GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (got == 0) {
            return {};
        }
        if (got < buffer.size()) {
            buffer.resize(got);
            return buffer;
        }
        buffer.resize(got);  // too small: `got` is the size needed
    }
}

}  // namespace

std::optional<std::wstring> WriteTarget(std::wstring_view path) {
    const std::wstring given(path);
    // Opening follows every link; asking for the attributes only needs no sharing from
    // others. A folder opens too, and is turned down by the replace.
    UniqueHandle file(::CreateFileW(given.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) {
        if (::GetLastError() != ERROR_FILE_NOT_FOUND || !NameIsFree(given)) {
            return std::nullopt;
        }
        return given;
    }
    std::wstring final = FinalPath(file.Get());
    if (!final.empty()) {
        return final;
    }
    // Without a final path only a name that is no link may be written as it is.
    const DWORD attributes = ::GetFileAttributesW(given.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return std::nullopt;
    }
    return given;
}

std::wstring FolderWithSeparator(std::wstring_view path) {
    const size_t cut = path.find_last_of(L"\\/:");
    return std::wstring(cut == std::wstring_view::npos ? std::wstring_view()
                                                       : path.substr(0, cut + 1));
}

}  // namespace zandrel::files
