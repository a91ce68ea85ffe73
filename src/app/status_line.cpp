#include "app/status_line.h"

#include <optional>
#include <string>

#include "app/main_window.h"
#include "app/program_objects.h"
#include "app/status_text.h"
#include "app/status_verdict.h"
#include "data/launch_settings.h"
#include "steam/connection_log_file.h"
#include "steam/local_time.h"
#include "steam/registry_text.h"

namespace zandrel::app {
namespace {

// The tip of the text shown; empty while a step is shown.
std::string statusTip;

}  // namespace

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
    const StatusFacts facts{
        .log = &log, .launch = data::StoredLaunch(*LaunchSettings), .now = steam::LocalTimeText()};
    // The walk may dispatch messages; the catalogue is replaced only outside walks.
    const StatusLines lines = ComposeStatus(facts, *ServerCatalogue);
    ShowStatusStep(lines.Text());
    statusTip = lines.tip;
}

std::string StatusTip() {
    return statusTip;
}

void ShowStatusStep(std::string_view text) {
    statusTip.clear();
    // Set only when it changed: a repaint of the same text on every activation would flicker.
    if (StatusLine->Text() != text) {
        StatusLine->SetText(text);
    }
}

}  // namespace zandrel::app
