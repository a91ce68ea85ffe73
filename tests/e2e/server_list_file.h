#pragma once

// The server list file that the journeys put beside zandrel.exe: regions pointed at stand-in
// CMs or at loopback addresses where nothing listens.
#include <windows.h>

#include <string>
#include <vector>

#include "support/code_page_text.h"

namespace zandrel::e2e {

inline constexpr wchar_t kServerFile[] = L"Steam_servers.ini";
// In the test prefixes only a program of another name than zandrel.exe loads the network
// library, and so measures.
inline constexpr wchar_t kMeasuringExe[] = L"zandrel-measuring.exe";
inline constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

struct FileRegion {
    std::wstring name;
    std::string servers;
    std::string cmHost = "ext9-test.steamserver.net:443";
};

// A server list file in UTF-8 (with a byte-order mark when `mark`), as Notepad saves it.
inline std::string ServerFile(const std::vector<FileRegion>& regions, bool mark) {
    std::wstring text = L"[Server]\r\n";
    for (const FileRegion& region : regions) {
        text += region.name + L"=" + std::wstring(region.servers.begin(), region.servers.end()) +
                L"\r\n" + region.name + L"_CM=" +
                std::wstring(region.cmHost.begin(), region.cmHost.end()) + L"\r\n\r\n";
    }
    return (mark ? std::string(kUtf8Mark) : std::string()) +
           test_support::ToCodePage(CP_UTF8, text);
}

}  // namespace zandrel::e2e
