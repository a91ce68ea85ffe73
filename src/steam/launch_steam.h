#pragma once

#include <optional>
#include <string>

#include "files/path.h"
#include "ini/ini_document.h"
#include "steam/launch_window.h"

// The launch procedure: what a click on the launch button does. Windows only.
namespace zandrel::steam {

// How a launch ended. Each "stopped" outcome comes after its message box was closed.
// What the user chose for one launch, taken from the window once, at the click (or Enter, Space,
// double click). The launch uses it for every file it rewrites and for Steam's command line,
// whatever the window shows while the launch waits.
struct LaunchChoice {
    std::optional<std::string> regionName;  // the selected row's region; nullopt: no row selected
    std::string parameters;                 // the text of the parameters box
};

enum class LaunchOutcome {
    kStarted,          // the client was started; the caller ends the program with exit code 0
    kNoRegion,         // box 1: no region row selected; nothing done
    kSteamRunning,     // box 2: a "steam.exe" of this session still runs after the termination
                       // and the wait, or the running processes cannot be listed
    kNoSteamPath,      // box 3: the registry names no Steam folder
    kStartFailed,      // box 4: the configuration was rewritten but the client did not start
    kAlreadyLaunching  // a launch of this thread is under way (a click during its waits)
};

// Shows box 1 when `choice` names no region; saves its parameters to `settings` at
// `settingsPath`; terminates the first "steam.exe" of this session and waits, the window
// answering, until it is gone or 5 seconds have passed; stops with box 2 if one still runs (or
// the processes cannot be listed); rewrites config.vdf and every file of its folder whose name
// contains "config.vdf.async" for the chosen region (its server list and CM host looked up in
// `catalogue` once, for all of them), stores that region and the local time as the [Launch] of
// `settings` (saved to `settingsPath`), and starts the client found in the registry (HKCU
// "Software\Valve\Steam", values SteamPath and SteamExe) with the chosen parameters, the very ones
// saved. The boxes, the waits' messages and the steps go to `window`. The caller checks first that
// the click came from the launch button, and calls EndProgram(0) on kStarted, and calls it outside
// every walk of `settings` and `catalogue` (never from a message that such a walk's pump
// dispatched): a document under walk refuses the values, and the saves then fail as for an
// unwritable file. Not reentrant: a call made while another runs (from the window's messages during
// a wait) returns kAlreadyLaunching at once and does nothing.
LaunchOutcome LaunchSteam(const LaunchChoice& choice,
                          LaunchWindow& window,
                          const IniDocument& catalogue,
                          IniDocument& settings,
                          files::PathView settingsPath);

}  // namespace zandrel::steam
