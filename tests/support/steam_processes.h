#pragma once

// The processes named steam.exe that a test leaves behind: stand-ins it started itself and
// those a launch under test started.
namespace zandrel::test_support {

// Ends every process named steam.exe and waits for each to end.
void EndAllSteamProcesses();

}  // namespace zandrel::test_support
