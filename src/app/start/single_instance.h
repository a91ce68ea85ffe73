#pragma once

#include "ui/window.h"

// One Zandrel per Windows session and user: the first start holds a mutex named after the
// program in the session's namespace, and a later start hands over to it.
namespace zandrel::app {

// Claims the program's mutex. When another instance holds it, looks for that instance's
// window (by the kit's window class) and asks it to come to the front, for 2 seconds at the
// most; true when it answered, and the program then ends without touching a file. False when
// this start is the first, when the other instance is closing, or when it did not answer in
// time: the program then starts as usual.
bool HandOverToRunningInstance();

// Makes `window` the one that answers later starts: it comes to the front (restored and
// focused) when asked, until a close request arrives, from which on the next start starts anew.
void AnswerLaterStarts(ui::Window& window);

// Lets a later start go on as the first (the window is closing or gone).
void LetLaterStartsBegin();

}  // namespace zandrel::app
