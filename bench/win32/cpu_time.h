#pragma once

// CPU time (user plus kernel) in milliseconds, for the benchmarks' figures.
#include <windows.h>

namespace zandrel::bench {

inline double Milliseconds(const FILETIME& time) {
    const ULONGLONG ticks =
        (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<double>(ticks) / 10000.0;  // 100-ns ticks
}

// Of this process so far.
inline double ProcessCpuMilliseconds() {
    FILETIME created, exited, kernel, user;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    return Milliseconds(kernel) + Milliseconds(user);
}

// Of the calling thread so far.
inline double ThreadCpuMilliseconds() {
    FILETIME created, exited, kernel, user;
    ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user);
    return Milliseconds(kernel) + Milliseconds(user);
}

}  // namespace zandrel::bench
