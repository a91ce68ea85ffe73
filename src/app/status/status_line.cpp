#include "app/status/status_line.h"

#include <optional>
#include <string>

#include "app/program_objects.h"
#include "app/status/status_text.h"
#include "app/status/status_verdict.h"
#include "data/launch_settings.h"
#include "steam/config_servers_file.h"
#include "steam/connection_log_file.h"
#include "steam/local_time.h"
#include "steam/registry_text.h"

namespace zandrel::app {
namespace {

// The tip of the text shown; empty while a step is shown.
std::string statusTip;

// What the window told.
StatusLineSources sources;

// Marks the row of the region that the config.vdf of the Steam folder `steamPath` points at;
// none when it names several sites or cannot be read.
void MarkConfiguredRegionOf(std::wstring_view steamPath) {
    const std::optional<steam::ConfigServers> config = steam::ReadSteamConfigServers(steamPath);
    const std::string region = config ? ConfiguredRegion(*config, *ServerCatalogue) : std::string();
    int marked = 0;
    for (int row = 1; !region.empty() && row <= RegionList->RowCount() && marked == 0; ++row) {
        if (RegionList->CellText(row) == region) {
            marked = row;
        }
    }
    if (marked != RegionList->MarkedRow()) {
        RegionList->SetMarkedRow(marked);
    }
}

}  // namespace

void BindStatusLine(const StatusLineSources& bound) {
    sources = bound;
}

void ShowStatus() {
    if (sources.launching()) {
        return;
    }
    const std::wstring steamPath = steam::ReadRegistryText(steam::kSteamPathValue);
    MarkConfiguredRegionOf(steamPath);
    if (ServerListRefresh->Running()) {
        ShowStatusStep(sources.refreshProgress());
        return;
    }
    const steam::SteamLog log = steam::ReadSteamLog(steamPath);
    const StatusFacts facts{
        .log = &log, .launch = data::StoredLaunch(*LaunchSettings), .now = steam::LocalTimeText()};
    // The walk may dispatch messages; the catalogue is replaced only outside walks.
    const StatusLines lines = ComposeStatus(facts, *ServerCatalogue);
    ShowStatusStep(lines.Text());
    statusTip = lines.tip;
}

void MarkConfiguredRegion() {
    MarkConfiguredRegionOf(steam::ReadRegistryText(steam::kSteamPathValue));
}

std::string StatusTip() {
    return statusTip;
}

std::string WithConfiguredRegionTip(int row, std::string tip) {
    if (row == 0 || row != RegionList->MarkedRow()) {
        return tip;
    }
    if (!tip.empty()) {
        tip.append("\r\n");
    }
    return tip.append(kConfiguredRegionTip);
}

void ShowStatusStep(std::string_view text) {
    statusTip.clear();
    // Set only when it changed: a repaint of the same text on every activation would flicker.
    if (StatusLine->Text() != text) {
        StatusLine->SetText(text);
    }
}

}  // namespace zandrel::app
