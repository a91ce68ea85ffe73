#pragma once

#include <string>

#include "ui/control.h"

// The main window's controls and their handlers.
namespace zandrel::app {

// Creates the controls of MainWindow, fills the region list and the parameters box, and
// binds the handlers. Called once, after the skin is attached and before the window is shown.
void BuildMainWindow();

// The remembered launch parameters, or the default when none are remembered.
std::string StoredLaunchParameters();

// Pops AboutMenu (its items: "重新测速", "更新服务器列表", "编辑服务器列表", "关于") up at the
// mouse cursor. Nothing while a launch runs.
void ShowAboutMenu();
// Pops AboutMenu up at `screenPoint` (screen coordinates). Nothing while a launch runs.
void ShowAboutMenuAt(POINT screenPoint);

// Opens the home page in the user's browser through Windows Explorer.
void OpenHomePage();

// The click handler of LaunchButton: runs LaunchFromMainWindow for a click of the button.
void OnLaunchButtonClick(const ui::ControlEvent& event);
// Runs the launch procedure with the region and parameters the window shows now, holding the
// region list and the parameters box still until it ends; a started client ends the program.
// Also run by Enter in the region list and a double click on one of its rows (Enter elsewhere
// presses LaunchButton, the window's default button). Ignored while a launch runs.
void LaunchFromMainWindow();

// The close filter of MainWindow: true, except while a launch runs, when the request is held
// and the window closes once the launch has stopped (after a successful start the program ends
// anyway).
bool MayCloseMainWindow();

// True while the launch procedure runs (it dispatches messages while it waits).
bool IsLaunching();

}  // namespace zandrel::app
