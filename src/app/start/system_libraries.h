#pragma once

namespace zandrel::app {

// Makes every DLL that is loaded after the call come from the Windows system folder, never
// from the program's folder or the current one (where a planted copy could sit). Called first
// thing at start, before any window exists.
void LoadLibrariesFromSystemFolderOnly();

}  // namespace zandrel::app
