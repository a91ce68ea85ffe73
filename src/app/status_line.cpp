#include "app/status_line.h"

#include <optional>
#include <string>

#include "app/main_window.h"
#include "app/program_objects.h"
#include "app/status_text.h"
#include "steam/connection_log_file.h"
#include "steam/registry_text.h"

namespace zandrel::app {

void ShowStatus() {
    if (IsLaunching()) {
        return;
    }
    if (ServerListRefresh->Running()) {
        ShowStatusStep(kRefreshingText);
        return;
    }
    const steam::SteamLog log =
        steam::ReadSteamLog(steam::ReadRegistryText(steam::kSteamPathValue));
    // The walk may dispatch messages; the catalogue is replaced only outside walks.
    ShowStatusStep(SteamLogText(log, *ServerCatalogue));
}

void ShowStatusStep(std::string_view text) {
    // Set only when it changed: a repaint of the same text on every activation would flicker.
    if (StatusLine->Text() != text) {
        StatusLine->SetText(text);
    }
}

}  // namespace zandrel::app
