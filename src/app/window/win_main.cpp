// The program's entry point: the start-up, with the main window that this folder builds.
#include <windows.h>

#include "app/start/start_up.h"
#include "app/window/main_window.h"
#include "ui/failure_barrier.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The start-up's own failures end the program as those of a window procedure do.
    return zandrel::ui::Guarded([] {
        return zandrel::app::RunProgram(zandrel::app::BuildMainWindow, zandrel::app::IsLaunching);
    });
}
