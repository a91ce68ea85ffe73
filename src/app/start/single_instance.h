#pragma once

#include <functional>

#include "ui/window.h"

// One Zandrel per Windows session and user: the first start holds a mutex named after the
// program in the session's namespace and names its main window in a small shared record beside
// it; a later start asks that window, and no other, to come to the front.
namespace zandrel::app {

// Claims the program's mutex. When another instance holds it, asks the window which that
// instance named (never any other window) to come to the front, waiting 2 seconds at the most
// for each answer. True when it came: the program then ends without touching a file. While
// that window answers that it is busy (a launch runs, which may end its program), keeps
// waiting until its instance has ended or the window says it came. False when this start is
// the first one, became it because the other ended, or the other named no window or did not
// answer within 2 seconds: the program then starts as usual.
bool HandOverToRunningInstance();

// When this start holds the mutex, names `window` as the one that later starts ask: it comes
// to the front (restored, with its message box on top when one is open) and takes the start's
// place. It answers that it is busy instead while a close request waits in its queue, and
// while `isBusy` says so, when it also shows itself to the start's first ask. Once the window
// is destroyed, the next start is a first one.
void AnswerLaterStarts(ui::Window& window, std::function<bool()> isBusy);

}  // namespace zandrel::app
