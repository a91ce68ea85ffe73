#pragma once

// A file held open by a helper process (programs/hold_file.cpp), so that a test
// can see what a program does with a file that another process has open.
#include <string>

#include "files/unique_handle.h"

namespace zandrel::test_support {

// The file at `path` (which must exist), held open for reading and writing by the helper for
// as long as this object lives, sharing nothing or sharing reading and writing.
class HeldByAnotherProcess {
  public:
    HeldByAnotherProcess(const std::wstring& path, bool shareReadWrite)
        : HeldByAnotherProcess(path, shareReadWrite ? L"readwrite" : L"none") {}
    // The same with the helper's share mode by name: "none", "read" (others may read but not
    // write), "readwrite", or "delete" (held for deleting too, sharing everything).
    HeldByAnotherProcess(const std::wstring& path, const wchar_t* shareMode);
    HeldByAnotherProcess(const HeldByAnotherProcess&) = delete;
    HeldByAnotherProcess& operator=(const HeldByAnotherProcess&) = delete;
    ~HeldByAnotherProcess() { Release(); }

    // True once the helper has the file open.
    [[nodiscard]] bool Holding() const { return holding; }

    // The helper's process id.
    [[nodiscard]] DWORD ProcessId() const { return ::GetProcessId(process.Get()); }

    // Lets the helper close the file and end; true when it ended normally.
    bool Release();

  private:
    files::UniqueHandle ready;
    files::UniqueHandle release;
    files::UniqueHandle process;
    bool holding = false;
};

}  // namespace zandrel::test_support
