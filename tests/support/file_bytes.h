#pragma once

// Whole files as bytes, for the tests' fixtures and checks. Portable: the unit tests use it
// natively as well as under Wine.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "files/whole_file.h"

namespace zandrel::test_support {

// Writes `bytes` exactly (binary) as the whole file at `path`, which is created or emptied
// first; true when all of them were written.
inline bool WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// The bytes of the file at `path`, also while another process has it open for writing;
// nullopt when it cannot be read. The program's own reading routine, which the file tests
// check on their own.
inline std::optional<std::string> ReadBytes(const std::filesystem::path& path) {
    return files::ReadWholeFile(path.native());
}

}  // namespace zandrel::test_support
