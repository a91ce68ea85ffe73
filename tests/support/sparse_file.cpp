#include "support/sparse_file.h"

#include <windows.h>

#include <winioctl.h>

#include "files/unique_handle.h"

namespace zandrel::test_support {

bool MakeSparseFile(const std::wstring& path, std::uint64_t size) {
    const files::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    DWORD returned = 0;
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    // Marked sparse on NTFS; elsewhere (and under Wine) the end alone leaves the zeros unwritten.
    ::DeviceIoControl(file.Get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    return file && ::WriteFile(file.Get(), "head", 4, &written, nullptr) && written == 4 &&
           ::SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file.Get());
}

bool AppendToFile(const std::wstring& path, std::string_view bytes) {
    const files::UniqueHandle file(::CreateFileW(path.c_str(), FILE_APPEND_DATA, 0, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file &&
           ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                       nullptr) &&
           written == bytes.size();
}

}  // namespace zandrel::test_support
