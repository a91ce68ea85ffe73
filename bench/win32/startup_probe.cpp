// startup_probe RUNS EXE CAPTION [EXE CAPTION ...]: starts each EXE in turn, RUNS rounds, and
// prints, for each run, the time from process start until a visible top-level window with
// CAPTION exists (a CAPTION of the form "caption|label" is printed as its label, so two builds
// of one program can be told apart), and the process's peak working set then and one second later;
// then each program's medians. Taking the programs in turn lets a noisy machine weigh on all of
// them alike. Whole-process figures, not a test.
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

struct Program {
    std::wstring exe;
    std::wstring caption;
    std::wstring label;
    std::vector<double> startSeconds;
    std::vector<double> peakMegabytes;
    std::vector<double> shownPeakMegabytes;
};

// The peak working set of `process` so far, in MB.
double PeakMegabytes(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(process, &counters, sizeof(counters));
    return static_cast<double>(counters.PeakWorkingSetSize) / 1048576.0;
}

// One start of `program`; false when it cannot be started or shows no window.
bool MeasureOnce(Program& program) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    std::wstring commandLine = L"\"" + program.exe + L"\"";
    LARGE_INTEGER started;
    QueryPerformanceCounter(&started);
    if (!CreateProcessW(program.exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &info)) {
        std::fprintf(stderr, "cannot start the program\n");
        return false;
    }
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    HWND window = nullptr;
    LARGE_INTEGER shown = started;
    double shownPeak = 0;
    for (int poll = 0; poll < 20000 && window == nullptr; ++poll) {
        HWND found = FindWindowW(nullptr, program.caption.c_str());
        if (found != nullptr && IsWindowVisible(found)) {
            window = found;
            QueryPerformanceCounter(&shown);
            shownPeak = PeakMegabytes(process.Get());
        } else {
            Sleep(1);
        }
    }
    // One second on, what the program does once its window shows is counted as well.
    Sleep(1000);
    const double peak = PeakMegabytes(process.Get());
    TerminateProcess(process.Get(), 0);
    WaitForSingleObject(process.Get(), 5000);
    if (window == nullptr) {
        std::fprintf(stderr, "the window did not appear\n");
        return false;
    }
    program.startSeconds.push_back(Seconds(started, shown));
    program.peakMegabytes.push_back(peak);
    program.shownPeakMegabytes.push_back(shownPeak);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: startup_probe RUNS EXE CAPTION [EXE CAPTION ...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<Program> programs;
    for (int arg = 2; arg + 1 < argc; arg += 2) {
        std::wstring caption = Widen(argv[arg + 1]);
        const size_t bar = caption.find(L'|');
        std::wstring label = bar == std::wstring::npos ? caption : caption.substr(bar + 1);
        if (bar != std::wstring::npos) {
            caption.resize(bar);
        }
        programs.push_back({Widen(argv[arg]), caption, label, {}, {}, {}});
    }
    for (int run = 0; run < runs; ++run) {
        for (Program& program : programs) {
            if (!MeasureOnce(program)) {
                return 1;
            }
            std::printf(
                "run %d %ls: window after %.1f ms, peak working set %.1f MB, %.1f MB "
                "when shown\n",
                run + 1, program.label.c_str(), program.startSeconds.back() * 1000.0,
                program.peakMegabytes.back(), program.shownPeakMegabytes.back());
        }
    }
    for (const Program& program : programs) {
        std::printf(
            "median %ls: window after %.1f ms, peak working set %.1f MB, %.1f MB when "
            "shown\n",
            program.label.c_str(), Median(program.startSeconds) * 1000.0,
            Median(program.peakMegabytes), Median(program.shownPeakMegabytes));
    }
    return 0;
}
