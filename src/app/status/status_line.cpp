#include "app/status/status_line.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/program_objects.h"
#include "app/status/site_naming.h"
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
// Steam's own figures of the regions, by region name, from the log read last.
std::vector<std::pair<std::string, std::string>> steamFigures;

// What the window told.
StatusLineSources sources;

// Marks the row of the region that the config.vdf of the Steam folder `steamPath` points at
// (`launched`, the region of the last launch, where regions tie); none when it names several
// sites or cannot be read.
void MarkConfiguredRegionOf(std::wstring_view steamPath, std::string_view launched) {
    const std::optional<steam::ConfigServers> config = steam::ReadSteamConfigServers(steamPath);
    const std::string region =
        config ? ConfiguredRegion(*config, *ServerCatalogue, launched) : std::string();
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

// `text` as a line of the status line with its parts.
ui::TextLine::Line ShownLine(const std::string& text, const LineParts& parts) {
    using Tone = ui::TextLine::Tone;
    return {.text = text,
            .toned = {parts.verdict.start, parts.verdict.length},
            .tone = parts.verdict.length == 0 ? Tone::kPlain
                    : parts.took              ? Tone::kGood
                                              : Tone::kBad,
            .spare = {parts.spare.start, parts.spare.length},
            .name = {parts.name.start, parts.name.length}};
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
    const std::optional<data::RememberedLaunch> launch = data::StoredLaunch(*LaunchSettings);
    const std::string_view launched =
        launch ? std::string_view(launch->region) : std::string_view();
    MarkConfiguredRegionOf(steamPath, launched);
    if (ServerListRefresh->Running()) {
        ShowStatusStep(sources.refreshProgress());
        return;
    }
    const std::string now = steam::LocalTimeText();
    // The log is read back as far as the launch when there is one to judge; Steam's pings of
    // the regions' hosts are kept as it is read.
    const SiteNamer namer(*ServerCatalogue);
    const steam::SteamLog log = steam::ReadSteamLog(
        steamPath, CountingLaunchTime(launch, now, *ServerCatalogue), namer.PingSitesOf(launched));
    const StatusFacts facts{.log = &log, .launch = launch, .now = now};
    // The walk may dispatch messages; the catalogue is replaced only outside walks.
    const StatusLines lines = ComposeStatus(facts, *ServerCatalogue);
    // The window text is their whole text (StatusLines::Text), for screen readers.
    std::vector<ui::TextLine::Line> shown;
    if (!lines.verdict.empty()) {
        shown.push_back(ShownLine(lines.verdict, lines.verdictParts));
    }
    if (!lines.last.empty()) {
        shown.push_back(ShownLine(lines.last, lines.lastParts));
    }
    StatusLine->SetLines(std::move(shown));
    statusTip = lines.tip;
    steamFigures = lines.figureTips;
}

void MarkConfiguredRegion() {
    const std::optional<data::RememberedLaunch> launch = data::StoredLaunch(*LaunchSettings);
    MarkConfiguredRegionOf(steam::ReadRegistryText(steam::kSteamPathValue),
                           launch ? std::string_view(launch->region) : std::string_view());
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

std::string WithSteamFigureTip(int row, std::string tip) {
    const std::string region = row >= 1 ? RegionList->CellText(row) : std::string();
    for (const auto& [name, figure] : steamFigures) {
        if (!region.empty() && name == region) {
            if (!tip.empty()) {
                tip.append("\r\n");
            }
            tip.append(figure);
            break;
        }
    }
    return tip;
}

void ShowStatusStep(std::string_view text) {
    statusTip.clear();
    // Set only when it changed: a repaint of the same text on every activation would flicker.
    if (StatusLine->Text() != text) {
        StatusLine->SetText(text);
    }
}

}  // namespace zandrel::app
