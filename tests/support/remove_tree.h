#pragma once

// Removing a folder of a test with everything in it.
#include <string>

namespace zandrel::test_support {

// Removes the folder `path` with its files and subfolders, read-only ones included; true
// when the folder is gone.
bool RemoveTree(const std::wstring& path);

}  // namespace zandrel::test_support
