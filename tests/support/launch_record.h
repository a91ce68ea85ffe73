#pragma once

// The record that the stand-in steam.exe (programs/steam_stand_in.cpp) keeps of how it was
// started: "launch-record.txt" beside itself, one entry appended per start,
//
//   command line: <its command line>\r\n
//   working folder: <its working folder>\r\n
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel::test_support {

inline constexpr const char* kLaunchRecordFile = "launch-record.txt";

struct LaunchRecord {
    std::string commandLine;
    std::string workingFolder;
    bool operator==(const LaunchRecord&) const = default;
};
void PrintTo(const LaunchRecord& record, std::ostream* out);

// The entry for one start, as the stand-in appends it.
std::string LaunchRecordEntry(std::string_view commandLine, std::string_view workingFolder);

// The path of the record of a stand-in at `exePath`.
std::string LaunchRecordBeside(const std::string& exePath);

// The whole entries of the record at `path`, in the order of the starts: none when there is
// no record; an entry still being written is left out.
std::vector<LaunchRecord> ReadLaunchRecords(const std::string& path);

// Waits (20 s at the most) until the record at `path` holds an entry, and returns the
// entries it holds then; none when no entry came.
std::vector<LaunchRecord> WaitForLaunchRecords(const std::string& path);

}  // namespace zandrel::test_support
