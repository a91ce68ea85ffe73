#pragma once

// Very large files that take no room on disk, for the limits of whole-file reading.
#include <cstdint>
#include <string>
#include <string_view>

namespace zandrel::test_support {

// Makes the file at `path` `size` bytes long: "head" at its start, zeros after, and no disk
// blocks for the zeros where the file system allows; true when it has that size.
bool MakeSparseFile(const std::wstring& path, std::uint64_t size);

// Appends `bytes` at the end of the file at `path`; true when all of them were written.
bool AppendToFile(const std::wstring& path, std::string_view bytes);

}  // namespace zandrel::test_support
