#include "steam/process_tools.h"

#include <windows.h>

#include <winternl.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "steam/process_choice.h"

namespace zandrel::steam {
namespace {

using QuerySystemInformation = NTSTATUS(NTAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);

constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);

// The running processes with their sessions, from the system's own process list: the list a
// Tool Help snapshot is made from, which also tells each process's session without opening
// the process (another user's processes cannot be opened). ntdll.dll is part of every
// process, so nothing is loaded. nullopt when the list cannot be had.
std::optional<std::vector<ProcessEntry>> RunningProcesses() {
    auto query = reinterpret_cast<QuerySystemInformation>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (query == nullptr) {
        return std::nullopt;
    }
    // The list grows between two calls when processes start, so the size asked for gets room.
    std::vector<ULONGLONG> buffer(64 * 1024 / sizeof(ULONGLONG));
    NTSTATUS status = kInfoLengthMismatch;
    for (int attempt = 0; attempt < 8 && status == kInfoLengthMismatch; ++attempt) {
        ULONG needed = 0;
        const auto bytes = static_cast<ULONG>(buffer.size() * sizeof(ULONGLONG));
        status = query(SystemProcessInformation, buffer.data(), bytes, &needed);
        if (status == kInfoLengthMismatch) {
            buffer.resize((std::max<size_t>(needed, bytes) + 64 * 1024) / sizeof(ULONGLONG));
        }
    }
    if (!NT_SUCCESS(status)) {
        return std::nullopt;
    }
    std::vector<ProcessEntry> processes;
    const auto* at = reinterpret_cast<const BYTE*>(buffer.data());
    for (;;) {
        const auto* info = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(at);
        const wchar_t* name = info->ImageName.Buffer;
        const size_t length = info->ImageName.Length / sizeof(wchar_t);
        processes.push_back(
            {name != nullptr ? std::u16string(name, name + length) : std::u16string(),
             static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(info->UniqueProcessId)),
             info->SessionId});
        if (info->NextEntryOffset == 0) {
            break;
        }
        at += info->NextEntryOffset;
    }
    return processes;
}

}  // namespace

std::int32_t FindProcessId(std::wstring_view name) {
    const std::optional<std::vector<ProcessEntry>> processes = RunningProcesses();
    if (!processes) {
        return kCannotTell;
    }
    // This program's own entry tells its session.
    const std::uint32_t self = ::GetCurrentProcessId();
    std::optional<std::uint32_t> ownSession;
    for (const ProcessEntry& process : *processes) {
        if (process.id == self) {
            ownSession = process.session;
        }
    }
    if (!ownSession) {
        return kCannotTell;
    }
    const std::optional<std::uint32_t> found =
        FirstOfSessionNamed(*processes, std::u16string(name.begin(), name.end()), *ownSession);
    return found ? static_cast<std::int32_t>(*found) : kNoProcess;
}

files::UniqueHandle TerminateProcessByName(std::wstring_view name) {
    const std::int32_t id = FindProcessId(name);
    if (id < 0) {
        return {};
    }
    const auto processId = static_cast<DWORD>(id);
    // Only the rights needed: a process that may not be terminated can still be waited for.
    files::UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId));
    if (process) {
        ::TerminateProcess(process.Get(), 0);
        return process;
    }
    return files::UniqueHandle(::OpenProcess(SYNCHRONIZE, FALSE, processId));
}

}  // namespace zandrel::steam
