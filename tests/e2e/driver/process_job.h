#pragma once

// Watching what a program under test starts: a job object that holds the program and every
// process it starts (and those start), lists them with their images and command lines, and
// ends them all when it goes.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "files/unique_handle.h"

namespace zandrel::e2e {

// `text` with its letters made lower case.
std::wstring Lower(std::wstring text);

// The path of `name` in the Windows folder.
std::wstring WindowsFolderFile(std::wstring_view name);

// What the test learns of a process as soon as it is made.
struct SeenProcess {
    DWORD id = 0;
    DWORD parentId = 0;
    std::wstring image;        // full path, empty when it could not be read
    std::wstring commandLine;  // empty when it could not be read
};

// The id of the parent of process `processId`; 0 when it is not found.
DWORD ParentProcessId(DWORD processId);
// The command line of another process, read from its process parameters; empty until the
// process has set them up.
std::wstring CommandLineOf(HANDLE process);
// The full path of the image of `process`; empty when it cannot be read.
std::wstring ImageOf(HANDLE process);

// The first of `processes` whose parent is `parentId`; nullopt when there is none. Wine's
// desktop process (explorer.exe /desktop), which Wine starts from the first program of a
// prefix to open a window, is not counted as anybody's child.
std::optional<SeenProcess> ChildOf(const std::vector<SeenProcess>& processes, DWORD parentId);

// A job that holds the program under test and everything it starts, and ends all of them
// when it goes (after them, the scratch folder can be removed).
class ProcessJob {
  public:
    ProcessJob() : job(::CreateJobObjectW(nullptr, nullptr)) {
        if (!job) {
            return;
        }
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        ready = ::SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits,
                                          sizeof(limits));
    }
    ProcessJob(const ProcessJob&) = delete;
    ProcessJob& operator=(const ProcessJob&) = delete;
    ~ProcessJob() {
        if (job) {
            ::TerminateJobObject(job.Get(), 1);
            WaitUntil([&] {
                JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
                return !::QueryInformationJobObject(job.Get(), JobObjectBasicAccountingInformation,
                                                    &accounting, sizeof(accounting), nullptr) ||
                       accounting.ActiveProcesses == 0;
            });
        }
    }

    bool Add(DWORD processId) {
        files::UniqueHandle process(
            ::OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, processId));
        return ready && process && ::AssignProcessToJobObject(job.Get(), process.Get());
    }

    // The processes in the job that still run, other than `except`, read while they run.
    [[nodiscard]] std::vector<SeenProcess> Processes(DWORD except) const {
        std::vector<unsigned char> buffer(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) +
                                          256 * sizeof(ULONG_PTR));
        auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
        std::vector<SeenProcess> found;
        if (!::QueryInformationJobObject(job.Get(), JobObjectBasicProcessIdList, list,
                                         static_cast<DWORD>(buffer.size()), nullptr)) {
            return found;
        }
        for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i) {
            const auto processId = static_cast<DWORD>(list->ProcessIdList[i]);
            if (processId == except) {
                continue;
            }
            SeenProcess seen;
            seen.id = processId;
            seen.parentId = ParentProcessId(processId);
            files::UniqueHandle process(
                ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
            if (process) {
                seen.image = ImageOf(process.Get());
                seen.commandLine = CommandLineOf(process.Get());
            }
            found.push_back(std::move(seen));
        }
        return found;
    }

    [[nodiscard]] bool Ready() const { return ready; }

  private:
    files::UniqueHandle job;
    bool ready = false;
};

}  // namespace zandrel::e2e
