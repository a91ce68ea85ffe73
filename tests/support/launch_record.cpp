/*
 * Writes and reads the two-line entries that record how a program was started. LaunchRecordEntry
 * and the reader share the same labels and line end, so a change to these constants alters both
 * sides together. Reading goes through TakeLine, which steps one position through the file's
 * bytes, and waiting is repeated reading.
 */
#include "support/launch_record.h"

#include <windows.h>

#include <ostream>

#include "support/code_page_text.h"
#include "support/file_bytes.h"

namespace zandrel::test_support {
namespace {

constexpr std::string_view kCommandLine = "command line: ";
constexpr std::string_view kWorkingFolder = "working folder: ";
constexpr std::string_view kLineEnd = "\r\n";

// The text after `label` up to the end of its line at `pos`, moving `pos` past the line;
// false when `bytes` holds no whole line with that label there.
bool TakeLine(std::string_view bytes, size_t& pos, std::string_view label, std::wstring& value) {
    if (bytes.substr(pos, label.size()) != label) {
        return false;
    }
    const size_t end = bytes.find(kLineEnd, pos + label.size());
    if (end == std::string_view::npos) {
        return false;
    }
    // For "command line: a\r\n" at position 0 the label is 14 bytes and the line end is at 15, so
    // one byte is converted and the position becomes 17. On failure the position stays put.
    value = FromCodePage(CP_UTF8, bytes.substr(pos + label.size(), end - pos - label.size()));
    pos = end + kLineEnd.size();
    return true;
}

}  // namespace

void PrintTo(const LaunchRecord& record, std::ostream* out) {
    *out << "{command line: " << ToCodePage(CP_UTF8, record.commandLine)
         << ", working folder: " << ToCodePage(CP_UTF8, record.workingFolder) << "}";
}

std::string LaunchRecordEntry(std::wstring_view commandLine, std::wstring_view workingFolder) {
    std::string entry(kCommandLine);
    entry += ToCodePage(CP_UTF8, commandLine);
    entry += kLineEnd;
    entry += kWorkingFolder;
    entry += ToCodePage(CP_UTF8, workingFolder);
    entry += kLineEnd;
    return entry;
}

std::wstring LaunchRecordBeside(const std::wstring& exePath) {
    // Keeps the separator: "C:\a\steam.exe" gives "C:\a\launch-record.txt", and a bare file name
    // gives the record's name alone.
    const size_t slash = exePath.find_last_of(L"\\/");
    return (slash == std::wstring::npos ? std::wstring() : exePath.substr(0, slash + 1)) +
           kLaunchRecordFile;
}

std::vector<LaunchRecord> ReadLaunchRecords(const std::wstring& path) {
    std::vector<LaunchRecord> records;
    const std::string bytes = ReadBytes(path).value_or("");
    size_t pos = 0;
    LaunchRecord record;
    // Both lines must be whole before an entry counts, and reading stops at the first that is not.
    // Each pass overwrites both fields, so one record object serves for all.
    while (TakeLine(bytes, pos, kCommandLine, record.commandLine) &&
           TakeLine(bytes, pos, kWorkingFolder, record.workingFolder)) {
        records.push_back(record);
    }
    return records;
}

std::vector<LaunchRecord> WaitForLaunchRecords(const std::wstring& path) {
    // 400 tries with 50 ms between them make the 20 seconds. The first non-empty read is returned,
    // so entries of later starts may not be in it.
    for (int i = 0; i < 400; ++i) {
        std::vector<LaunchRecord> records = ReadLaunchRecords(path);
        if (!records.empty()) {
            return records;
        }
        ::Sleep(50);
    }
    return {};
}

}  // namespace zandrel::test_support
