#pragma once

#include <string_view>

// The status line below the launch button: where Steam last connected, or what the program
// is doing.
namespace zandrel::app {

// Shows what the status line says when no launch step is shown: the refresh's progress
// (RefreshProgressText) while a refresh of the server list runs, else where Steam last connected,
// read now from the connection log of the Steam folder that the registry names. Nothing while a
// launch runs (its step stays).
void ShowStatus();

// Shows `text` (code page 936), a step of the program, until the next ShowStatus.
void ShowStatusStep(std::string_view text);

}  // namespace zandrel::app
