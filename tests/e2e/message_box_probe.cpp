// Shows one message box of the UI kit and exits with 7 once it has been closed.
// Arguments: title, text, icon code (0 or 64); an empty title asks for the default one.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "ui/message_box.h"
#include "ui/module.h"
#include "ui/text_code_page.h"
#include "ui/window.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr || count < 4) {
        return 2;
    }
    const std::string title = zandrel::ui::Narrow(arguments[1]);
    const std::string text = zandrel::ui::Narrow(arguments[2]);
    const int icon = _wtoi(arguments[3]);
    ::LocalFree(arguments);

    zandrel::ui::StartModule();
    zandrel::ui::Window owner;
    owner.Create({.owner = nullptr, .caption = "message box owner", .width = 100, .height = 100});
    zandrel::ui::ShowMessageBox(owner.Handle(), title, text, icon);
    return 7;
}
