// Imports msimg32.dll statically, as the program once did: the control that shows a planted
// msimg32.dll beside a program is loaded under the test's DLL search order.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    // Never true: the call only keeps the import.
    if (commandLine != nullptr && commandLine[0] == '\x01') {
        ::AlphaBlend(nullptr, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, BLENDFUNCTION{});
    }
    return 0;
}
