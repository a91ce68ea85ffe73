#pragma once

// The setting of every launch driven end to end: zandrel.exe in a folder of its own (its
// settings file lands beside it), a Steam installation in a sandbox folder with the stand-in
// as its steam.exe and a config folder, the registry of the prefix pointing at it, and a
// folder from which stand-ins run as the Steam client that is already running when the user
// clicks.
#include <string>

#include "driver/driver.h"
#include "support/steam_registry_guard.h"

namespace zandrel::e2e {

struct LaunchSandbox {
    // Copies the programs in and points the registry at the sandbox; true when all of it
    // worked.
    bool Prepare() {
        exe = app.CopyIn(WindowsPath(ZANDREL_EXE), L"zandrel.exe");
        return !exe.empty() &&
               !steam.CopyIn(WindowsPath(ZANDREL_STAND_IN_STEAM_EXE), L"steam.exe").empty() &&
               !running.CopyIn(WindowsPath(ZANDREL_STAND_IN_STEAM_EXE), L"steam.exe").empty() &&
               steam.CreateFolder(L"config") && registry.Set(L"SteamPath", steam.Path()) &&
               registry.Set(L"SteamExe", steam.File(L"steam.exe"));
    }

    test_support::SteamRegistryGuard registry;
    ScratchFolder app;
    ScratchFolder steam;
    ScratchFolder running;
    std::wstring exe;  // zandrel.exe in `app`
};

}  // namespace zandrel::e2e
