// startup_probe EXE CAPTION RUNS: starts EXE RUNS times and prints, for each run, the time
// from process start until a visible top-level window with CAPTION exists, and the process's
// peak working set one second later. Whole-process figures, not a test.
#include <windows.h>

// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/unique_handle.h"

namespace {

using zandrel::files::UniqueHandle;

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

std::wstring Widen(const char* text) {
    int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: startup_probe EXE CAPTION RUNS\n");
        return 2;
    }
    std::wstring exe = Widen(argv[1]);
    std::wstring caption = Widen(argv[2]);
    int runs = std::atoi(argv[3]);
    std::vector<double> startSeconds;
    std::vector<double> peakMegabytes;
    for (int run = 0; run < runs; ++run) {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        std::wstring commandLine = L"\"" + exe + L"\"";
        LARGE_INTEGER started;
        QueryPerformanceCounter(&started);
        if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &info)) {
            std::fprintf(stderr, "cannot start the program\n");
            return 1;
        }
        UniqueHandle process(info.hProcess);
        UniqueHandle thread(info.hThread);
        HWND window = nullptr;
        LARGE_INTEGER shown = started;
        for (int poll = 0; poll < 20000 && window == nullptr; ++poll) {
            HWND found = FindWindowW(nullptr, caption.c_str());
            if (found != nullptr && IsWindowVisible(found)) {
                window = found;
                QueryPerformanceCounter(&shown);
            } else {
                Sleep(1);
            }
        }
        Sleep(1000);
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof(counters);
        GetProcessMemoryInfo(process.Get(), &counters, sizeof(counters));
        TerminateProcess(process.Get(), 0);
        WaitForSingleObject(process.Get(), 5000);
        if (window == nullptr) {
            std::fprintf(stderr, "the window did not appear\n");
            return 1;
        }
        startSeconds.push_back(Seconds(started, shown));
        peakMegabytes.push_back(static_cast<double>(counters.PeakWorkingSetSize) / 1048576.0);
        std::printf("run %d: window after %.1f ms, peak working set %.1f MB\n", run + 1,
                    startSeconds.back() * 1000.0, peakMegabytes.back());
    }
    std::printf("median: window after %.1f ms, peak working set %.1f MB\n",
                Median(startSeconds) * 1000.0, Median(peakMegabytes));
    return 0;
}
