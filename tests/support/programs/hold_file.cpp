// Holds a file open in a process of its own until told to let go, so the tests can see what
// the file routines do with a file that another process has open.
//
//   hold_file <path> <none|read|readwrite|delete> <ready event> <release event>
//
// Opens <path> (it must exist) for reading and writing, sharing nothing, reading only, or
// reading and writing, or (delete) for reading, writing and deleting, sharing everything, as
// Steam holds its log when it rotates it (waiting up to 10 s for a brief reader to let go),
// signals
// <ready event>, and waits for <release event> (one minute at most). Exit code 0 after a
// release; 2 for wrong arguments, 3 when the open fails, 4 when an event cannot be opened, 5
// when no release came.
#include <cwchar>

#include "files/unique_handle.h"

int wmain(int argc, wchar_t** argv) {
    using zandrel::files::UniqueHandle;
    if (argc != 5) {
        return 2;
    }
    const bool forDeleting = std::wcscmp(argv[2], L"delete") == 0;
    const DWORD share = std::wcscmp(argv[2], L"none") == 0   ? 0
                        : std::wcscmp(argv[2], L"read") == 0 ? FILE_SHARE_READ
                        : forDeleting ? (FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)
                                      : (FILE_SHARE_READ | FILE_SHARE_WRITE);
    const DWORD access = GENERIC_READ | GENERIC_WRITE | (forDeleting ? DELETE : 0);
    // A program that reads the file for a moment (the one under test) makes an open that
    // does not share what it asked for fail; the open is tried again until that read is over.
    constexpr ULONGLONG kSharingLimitMs = 10000;
    const ULONGLONG deadline = ::GetTickCount64() + kSharingLimitMs;
    UniqueHandle file;
    for (;;) {
        file.Reset(::CreateFileW(argv[1], access, share, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file || ::GetLastError() != ERROR_SHARING_VIOLATION || ::GetTickCount64() > deadline) {
            break;
        }
        ::Sleep(5);
    }
    if (!file) {
        return 3;
    }
    UniqueHandle ready(::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]));
    UniqueHandle release(::OpenEventW(SYNCHRONIZE, FALSE, argv[4]));
    if (!ready || !release) {
        return 4;
    }
    ::SetEvent(ready.Get());
    return ::WaitForSingleObject(release.Get(), 60000) == WAIT_OBJECT_0 ? 0 : 5;
}
