#pragma once

// The record that the stand-in steam.exe (programs/steam_stand_in.cpp) keeps of how it was
// started: "launch-record.txt" beside itself, one entry appended per start, in UTF-8 (so that
// it says exactly what Windows gave, whatever the system's code page),
//
//   command line: <its command line>\r\n
//   working folder: <its working folder>\r\n
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel::test_support {

inline constexpr const wchar_t* kLaunchRecordFile = L"launch-record.txt";

struct LaunchRecord {
    std::wstring commandLine;
    std::wstring workingFolder;
    bool operator==(const LaunchRecord&) const = default;
};
void PrintTo(const LaunchRecord& record, std::ostream* out);

// The entry for one start, as the stand-in appends it.
std::string LaunchRecordEntry(std::wstring_view commandLine, std::wstring_view workingFolder);

// The path of the record of a stand-in at `exePath`.
std::wstring LaunchRecordBeside(const std::wstring& exePath);

// The whole entries of the record at `path`, in the order of the starts: none when there is
// no record; an entry still being written is left out.
std::vector<LaunchRecord> ReadLaunchRecords(const std::wstring& path);

// Waits (20 s at the most) until the record at `path` holds an entry, and returns the
// entries it holds then; none when no entry came.
std::vector<LaunchRecord> WaitForLaunchRecords(const std::wstring& path);

}  // namespace zandrel::test_support
