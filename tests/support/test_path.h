#pragma once

// Paths of the tests in the program's path form (files/path.h) from UTF-8 literals: UTF-16 on
// Windows, the UTF-8 bytes themselves on POSIX. Portable: the unit tests use it natively as
// well as under Wine.
#include <filesystem>
#include <string_view>

#include "files/path.h"

namespace zandrel::test_support {

inline files::Path TestPath(std::u8string_view utf8) {
    return std::filesystem::path(utf8).native();
}

}  // namespace zandrel::test_support
