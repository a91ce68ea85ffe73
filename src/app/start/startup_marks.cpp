#include "app/start/startup_marks.h"

#include <windows.h>

#include "files/unique_handle.h"

namespace zandrel::app {
namespace {

struct Mark {
    const char* step;
    LARGE_INTEGER counter;
};

constexpr int kMostMarks = 32;
Mark marks[kMostMarks];
int markCount = 0;
// The first mark's distance from the process's creation, in milliseconds: the time before the
// program's own code ran.
double firstMarkMs = 0;

double FileTimeMs(const FILETIME& time) {
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<double>(value.QuadPart) / 10000.0;
}

}  // namespace

void MarkStartupStep(const char* step) {
    if (markCount == 0) {
        FILETIME now{};
        ::GetSystemTimeAsFileTime(&now);
        FILETIME created{};
        FILETIME unused{};
        ::GetProcessTimes(::GetCurrentProcess(), &created, &unused, &unused, &unused);
        firstMarkMs = FileTimeMs(now) - FileTimeMs(created);
    }
    if (markCount < kMostMarks) {
        marks[markCount].step = step;
        ::QueryPerformanceCounter(&marks[markCount].counter);
        ++markCount;
    }
}

void WriteStartupMarks() {
    wchar_t path[MAX_PATH] = {};
    const DWORD pathLength =
        ::GetEnvironmentVariableW(L"ZANDREL_STARTUP_MARKS_FILE", path, MAX_PATH);
    // Nothing without the setting (or with a path too long for the buffer).
    if (markCount == 0 || pathLength == 0 || pathLength >= MAX_PATH) {
        return;
    }
    // Only the paints: the posted work waits as it does in the program's own loop.
    MSG message{};
    while (::PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
        ::DispatchMessageW(&message);
    }
    MarkStartupStep("painted");
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    // One line a run: the program's path, then each step's time in microseconds since the one
    // before it; the first since the process was created. Formatted by the system, so that the
    // marks add no C library code to the yardstick that carries them too.
    wchar_t program[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    char line[MAX_PATH * 3 + kMostMarks * 32] = "marks ";
    int used = 6;
    used += ::WideCharToMultiByte(CP_UTF8, 0, program, static_cast<int>(length), line + used,
                                  MAX_PATH * 3, nullptr, nullptr);
    for (int index = 0; index < markCount; ++index) {
        const LONGLONG micros =
            index == 0 ? static_cast<LONGLONG>(firstMarkMs * 1000.0)
                       : (marks[index].counter.QuadPart - marks[index - 1].counter.QuadPart) *
                             1000000 / frequency.QuadPart;
        used += ::wsprintfA(line + used, " %s=%lu", marks[index].step,
                            static_cast<unsigned long>(micros));
    }
    line[used++] = '\n';
    const files::UniqueHandle file(::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file) {
        ::WriteFile(file.Get(), line, static_cast<DWORD>(used), &written, nullptr);
    }
}

}  // namespace zandrel::app
