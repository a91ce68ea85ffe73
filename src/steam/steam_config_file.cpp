#include "steam/steam_config_file.h"

#include <optional>
#include <string>

#include "data/server_catalogue.h"
#include "files/whole_file.h"
#include "steam/config_rewrite.h"

namespace zandrel::steam {
namespace {

RewriteOutcome Fail(LaunchWindow& window, RewriteOutcome outcome) {
    window.ShowMessage(kWriteFailedTitle, kWriteFailedText, MessageIcon::kInformation);
    return outcome;
}

}  // namespace

RewriteOutcome RewriteSteamConfig(files::PathView path,
                                  const IniDocument& catalogue,
                                  LaunchWindow& window) {
    // The region of this call: every replaced line gets the values of the same region, even
    // when the selection changes while the catalogue is searched.
    const int row = window.SelectedRegionRow();
    const std::string region = row > 0 ? window.RegionRowText(row) : std::string();
    const std::string servers = data::RegionServers(catalogue, region);
    const std::string cmHost = data::RegionCmHost(catalogue, region);
    // Without a region (the selection was cleared during the launch) empty server lists would
    // break the client's configuration, so the file stays as it is.
    if (servers.empty() || cmHost.empty()) {
        return Fail(window, RewriteOutcome::kNoRegion);
    }

    std::string content;
    if (files::FileExists(path)) {
        std::optional<std::string> read = files::ReadWholeFile(path);
        // Writing the rewrite of nothing would empty a file that is merely locked.
        if (!read) {
            return Fail(window, RewriteOutcome::kReadFailed);
        }
        content = std::move(*read);
    }
    const std::string rewritten = RewriteConfigText(content, servers, cmHost, data::kCmHostSuffix);

    // Read-only, hidden and system go, so a read-only file can be replaced; the result does not
    // matter, since the replace reports its own failure.
    files::SetArchiveAttributeOnly(path);
    if (!files::ReplaceFileSafely(path, rewritten)) {
        return Fail(window, RewriteOutcome::kWriteFailed);
    }
    return RewriteOutcome::kWritten;
}

}  // namespace zandrel::steam
