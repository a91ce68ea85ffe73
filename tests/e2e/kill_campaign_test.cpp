// The kill campaign: real launches of zandrel.exe against a sandbox Steam folder with a
// multi-megabyte config.vdf and several companions, each ended by TerminateProcess at a random
// moment across the rewrite. After every kill each configuration file must hold either the
// text it had before the launch or the text the launch writes, byte for byte; after the
// campaign one normal launch must leave no temporary file behind.
//
// ZANDREL_KILLS sets the number of kills (24 when not set: the short run of the test command;
// tools/kill-campaign.sh runs the full campaign), ZANDREL_KILL_SEED the seed of the moments
// (taken from the clock when not set). The seed is printed, so a failing run can be repeated.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "files/unique_handle.h"
#include "launch_sandbox.h"
#include "support/steam_processes.h"

namespace zandrel::e2e {
namespace {

using test_support::EndAllSteamProcesses;

constexpr int kShortRunKills = 24;

// The texts a configuration file can hold: its text as installed, and the texts the launch
// writes for the two regions the campaign switches between.
enum Text { kInstalled, kHongKong, kTokyo, kTextCount };

struct Region {
    int row;
    const wchar_t* name;
    Text text;
};
const Region kRegions[] = {{3, L"香港", kHongKong}, {5, L"日本东京", kTokyo}};

// A file of the sandbox's config folder: `copies` times a golden input one after the other
// (each copy ends with its line end, so the rewrite of the whole is the golden rewrite of each
// copy, one after the other). A bystander's name lacks the companion mark: it is never
// rewritten.
struct ConfigFile {
    const wchar_t* name;
    const char* golden;
    int copies;
    bool rewritten;
};
const ConfigFile kConfigFiles[] = {
    {L"config.vdf", "config-crlf", 12000, true},  // about 9 MB
    {L"config.vdf.async", "config-lf", 3000, true},
    {L"config.vdf.async_1", "config-crlf", 1000, true},
    {L"localconfig.config.vdf.async", "config-lf", 1, true},
    {L"config.vdf.bak", "config-crlf", 100, false},
};

std::string Golden(const std::string& name) {
    const std::optional<std::string> bytes =
        ReadFileBytes(WindowsPath(std::string(ZANDREL_E2E_DATA) + "/launch/" + name));
    EXPECT_TRUE(bytes.has_value()) << "missing golden file " << name;
    return bytes.value_or("");
}

std::string Repeated(const std::string& piece, int copies) {
    std::string whole;
    whole.reserve(piece.size() * static_cast<size_t>(copies));
    for (int i = 0; i < copies; ++i) {
        whole.append(piece);
    }
    return whole;
}

unsigned long EnvironmentNumber(const char* name, unsigned long fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoul(value, nullptr, 10) : fallback;
}

// Milliseconds on a steady clock.
double NowMs() {
    LARGE_INTEGER frequency{};
    LARGE_INTEGER now{};
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// What one kill left behind.
struct KillResult {
    bool killed = false;       // false: the launch had ended before the kill
    int filesChanged = 0;      // files that hold the launch's text and held another one before
    int filesToChange = 0;     // files whose text the launch changes
    int temporaryFiles = 0;    // temporary files in the config folder after the kill
    int filesWithNeither = 0;  // files holding neither their old nor their new text
};

class KillCampaign : public testing::Test, protected MainWindow, protected LaunchSandbox {
  protected:
    void SetUp() override {
        EndAllSteamProcesses();
        ASSERT_TRUE(Prepare());
        for (const ConfigFile& file : kConfigFiles) {
            const std::string input = file.golden;
            std::array<std::string, kTextCount> texts;
            texts[kInstalled] = Repeated(Golden(input + ".vdf"), file.copies);
            texts[kHongKong] = file.rewritten
                                   ? Repeated(Golden(input + ".hong-kong.vdf"), file.copies)
                                   : texts[kInstalled];
            texts[kTokyo] = file.rewritten ? Repeated(Golden(input + ".tokyo.vdf"), file.copies)
                                           : texts[kInstalled];
            ASSERT_TRUE(steam.WriteFile(ConfigPath(file), texts[kInstalled]));
            fileTexts.push_back(std::move(texts));
            current.push_back(kInstalled);
        }
    }

    void TearDown() override {
        program.reset();
        client.reset();
        EndAllSteamProcesses();
    }

    static std::wstring ConfigPath(const ConfigFile& file) {
        return std::wstring(L"config\\") + file.name;
    }

    // The temporary files in the config folder: all of them, or those of process `writer`.
    [[nodiscard]] int TemporaryFileCount(std::optional<DWORD> writer = std::nullopt) const {
        const std::wstring start = writer ? L"~zdl" + std::to_wstring(*writer) + L"-" : L"~zdl";
        int count = 0;
        for (const std::wstring& name : steam.Names(L"config")) {
            count += name.rfind(start, 0) == 0 ? 1 : 0;
        }
        return count;
    }

    // Starts the Steam client that runs when the user clicks, then the program, and clicks
    // the launch button with `region` selected. The client's end marks the launch's progress.
    void StartLaunch(const Region& region) {
        EndAllSteamProcesses();
        client = RunningProgram::Start(running.File(L"steam.exe"), running.Path());
        ASSERT_TRUE(client.has_value());
        program = RunningProgram::Start(exe, app.Path());
        ASSERT_TRUE(program.has_value());
        ASSERT_TRUE(Find(program->ProcessId())) << "no main window";
        ASSERT_TRUE(BringToFront(window));
        RemoteListView rows(list);
        ASSERT_EQ(rows.CellText(region.row), region.name);
        const std::optional<POINT> row = rows.RowCentre(region.row);
        ASSERT_TRUE(row.has_value());
        Click(list, *row);
        ASSERT_TRUE(WaitUntil([&] { return rows.SelectedRow() == region.row; }));
        Click(button, ClientCentre(button));
        // The launch ends the running client before it rewrites anything.
        ASSERT_TRUE(client->WaitForExit().has_value()) << "the running client was not ended";
        clientEnded = NowMs();
    }

    // Compares every file with its two allowed texts and moves `current` on to what the file
    // holds now.
    KillResult CheckFiles(Text target) {
        KillResult result;
        for (size_t i = 0; i < std::size(kConfigFiles); ++i) {
            const std::optional<std::string> bytes = steam.ReadFile(ConfigPath(kConfigFiles[i]));
            const Text before = current[i];
            const bool changes = fileTexts[i][target] != fileTexts[i][before];
            result.filesToChange += changes ? 1 : 0;
            if (bytes == fileTexts[i][target]) {
                result.filesChanged += changes ? 1 : 0;
                current[i] = target;
            } else if (bytes != fileTexts[i][before]) {
                ++result.filesWithNeither;
                ADD_FAILURE() << Narrow(kConfigFiles[i].name) << " holds neither its old nor its "
                              << "new text (" << (bytes ? bytes->size() : 0) << " bytes)";
            }
        }
        result.temporaryFiles = TemporaryFileCount();
        return result;
    }

    // A launch without a kill, timed: how long after the client's end the files begin to
    // change (a temporary file or a replaced file) and when the last one is replaced.
    struct Window {
        double firstChangeMs = 0;
        double lastChangeMs = 0;
    };
    // The last-write time of every file of kConfigFiles that the launch rewrites.
    [[nodiscard]] std::vector<ULONGLONG> RewrittenFileTimes() const {
        std::vector<ULONGLONG> times;
        for (const ConfigFile& file : kConfigFiles) {
            WIN32_FILE_ATTRIBUTE_DATA data{};
            if (file.rewritten && ::GetFileAttributesExW(steam.File(ConfigPath(file)).c_str(),
                                                         GetFileExInfoStandard, &data)) {
                times.push_back((ULONGLONG{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                data.ftLastWriteTime.dwLowDateTime);
            }
        }
        return times;
    }

    std::optional<Window> TimedLaunch(const Region& region) {
        const std::vector<ULONGLONG> before = RewrittenFileTimes();
        StartLaunch(region);
        if (HasFatalFailure()) {
            return std::nullopt;
        }
        // Every rewritten file is replaced, so it gets a new last-write time.
        const auto replacedCount = [&] {
            const std::vector<ULONGLONG> now = RewrittenFileTimes();
            int replaced = 0;
            for (size_t i = 0; i < now.size() && i < before.size(); ++i) {
                replaced += now[i] != before[i] ? 1 : 0;
            }
            return replaced;
        };
        const int toReplace = static_cast<int>(before.size());
        Window timing;
        bool started = false;
        // Polls every millisecond or so, to see the moments as they come without taking a
        // core from the rewrite it times; bounded like every wait.
        bool done = false;
        while (!done && NowMs() - clientEnded < kDefaultTimeoutMs) {
            const int replaced = replacedCount();
            if (!started && (replaced > 0 || TemporaryFileCount() > 0)) {
                started = true;
                timing.firstChangeMs = NowMs() - clientEnded;
            }
            if (replaced == toReplace) {
                timing.lastChangeMs = NowMs() - clientEnded;
                done = true;
            } else {
                ::Sleep(1);
            }
        }
        EXPECT_TRUE(done) << "the launch did not replace every file";
        EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
        const KillResult after = CheckFiles(region.text);
        EXPECT_EQ(after.filesChanged, after.filesToChange);
        if (!done || after.filesChanged != after.filesToChange) {
            return std::nullopt;
        }
        return timing;
    }

    std::vector<std::array<std::string, kTextCount>> fileTexts;
    std::vector<Text> current;
    std::optional<RunningProgram> client;
    std::optional<RunningProgram> program;
    double clientEnded = 0;
};

TEST_F(KillCampaign, EveryKillLeavesOldOrNewTextsAndALaterLaunchLeavesNoTemporaryFile) {
    const unsigned long kills = EnvironmentNumber("ZANDREL_KILLS", kShortRunKills);
    const unsigned long seed =
        EnvironmentNumber("ZANDREL_KILL_SEED",
                          static_cast<unsigned long>(::GetTickCount() ^ ::GetCurrentProcessId()));
    std::printf("kill campaign: %lu kills, seed %lu (ZANDREL_KILL_SEED=%lu repeats it)\n", kills,
                seed, seed);
    std::fflush(stdout);

    // The moments to kill at: from a little before the first change to a little after the
    // last, as launches without a kill measure them (the median of three: the first one reads
    // the files from a cold cache).
    std::vector<Window> timings;
    for (int i = 0; i < 3; ++i) {
        const std::optional<Window> timing = TimedLaunch(kRegions[i % 2]);
        ASSERT_TRUE(timing.has_value());
        timings.push_back(*timing);
    }
    const auto median = [&](double Window::*field) {
        std::vector<double> values;
        for (const Window& timing : timings) {
            values.push_back(timing.*field);
        }
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double firstChange = median(&Window::firstChangeMs);
    const double lastChange = std::max(median(&Window::lastChangeMs), firstChange);
    const double span = std::max(lastChange - firstChange, 20.0);
    const double earliest = std::max(0.0, firstChange - span * 0.2);
    const double latest = lastChange + span * 0.1;
    std::printf(
        "rewrite seen from %.0f to %.0f ms after the client ended (medians of 3); kills "
        "from %.0f to %.0f ms\n",
        firstChange, lastChange, earliest, latest);

    std::mt19937 random(seed);
    std::uniform_real_distribution<double> moment(earliest, latest);
    int killed = 0;
    int endedFirst = 0;
    int nothingChanged = 0;
    int someChanged = 0;
    int allChanged = 0;
    int withTemporaryFile = 0;
    int filesChecked = 0;
    int filesWithNeither = 0;
    double firstKillMs = 1e9;
    double lastKillMs = 0;
    for (unsigned long i = 0; i < kills; ++i) {
        const Region& region = kRegions[(i + 3) % 2];
        const double at = moment(random);
        ASSERT_NO_FATAL_FAILURE(StartLaunch(region));
        while (NowMs() - clientEnded < at) {
            const double left = at - (NowMs() - clientEnded);
            ::Sleep(left > 2 ? static_cast<DWORD>(left - 1) : 0);
        }
        const double killedAt = NowMs() - clientEnded;
        const bool wasRunning = program->IsRunning();
        program->Terminate();
        ASSERT_TRUE(program->WaitForExit().has_value()) << "the program did not end";
        const int temporaryLeft = TemporaryFileCount(program->ProcessId());
        const KillResult result = CheckFiles(region.text);
        filesChecked += static_cast<int>(std::size(kConfigFiles));
        filesWithNeither += result.filesWithNeither;
        if (!wasRunning) {
            ++endedFirst;
        } else {
            ++killed;
            firstKillMs = std::min(firstKillMs, killedAt);
            lastKillMs = std::max(lastKillMs, killedAt);
            if (result.filesChanged == 0) {
                ++nothingChanged;
            } else if (result.filesChanged < result.filesToChange) {
                ++someChanged;
            } else {
                ++allChanged;
            }
            withTemporaryFile += temporaryLeft > 0 ? 1 : 0;
        }
        EndAllSteamProcesses();
    }
    const int leftovers = TemporaryFileCount();

    // One normal launch afterwards: every file written, and no temporary file of any launch
    // (killed ones included) left in the folder.
    const Region& last = kRegions[(kills + 3) % 2];
    ASSERT_NO_FATAL_FAILURE(StartLaunch(last));
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
    const KillResult final = CheckFiles(last.text);
    EXPECT_EQ(final.filesChanged, final.filesToChange);
    EXPECT_EQ(final.temporaryFiles, 0) << "temporary files left after the last launch";

    std::printf(
        "kill campaign: seed %lu; %d kills (%d launches had ended first), at %.0f to "
        "%.0f ms after the client ended\n",
        seed, killed, endedFirst, killed > 0 ? firstKillMs : 0.0, lastKillMs);
    std::printf(
        "moments: %d before any file was replaced, %d with part of the files replaced, "
        "%d after all were replaced; %d left a temporary file\n",
        nothingChanged, someChanged, allChanged, withTemporaryFile);
    std::printf(
        "files checked: %d, holding neither old nor new text: %d; temporary files "
        "before the last launch: %d, after it: %d\n",
        filesChecked, filesWithNeither, leftovers, final.temporaryFiles);
    EXPECT_EQ(filesWithNeither, 0);
    EXPECT_GT(killed, 0) << "no kill hit a running launch";
}

}  // namespace
}  // namespace zandrel::e2e
