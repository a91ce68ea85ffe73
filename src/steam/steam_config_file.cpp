#include "steam/steam_config_file.h"

#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "data/server_catalogue.h"
#include "files/leftover_files.h"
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
                                  std::string_view servers,
                                  std::string_view cmHost,
                                  LaunchWindow& window) {
    // Empty server lists would break the client's configuration, so a region that the
    // catalogue does not hold leaves the file as it is.
    if (servers.empty() || cmHost.empty()) {
        return Fail(window, RewriteOutcome::kNoRegion);
    }

    // The temporary files of launches killed while they wrote go first; nothing else does.
    files::RemoveLeftoverTemporaryFiles(path);
    std::string content;
    if (files::FileExists(path)) {
        std::optional<std::string> read = files::ReadWholeFile(path);
        // Writing the rewrite of nothing would empty a file that is merely locked (or too
        // large to read).
        if (!read) {
            return Fail(window, RewriteOutcome::kReadFailed);
        }
        content = std::move(*read);
    }
    // A rewrite that runs out of memory leaves the file as it is, like any failed write.
    std::optional<std::string> rewritten;
    try {
        rewritten = RewriteConfigText(content, servers, cmHost, data::kCmHostSuffix);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    content = std::string();  // the old text's memory goes before the new text is written
    // A read-only, hidden or system file is replaced too, and keeps its attributes when the
    // replace fails.
    if (!rewritten ||
        !files::ReplaceFileSafely(path, *rewritten, files::ProtectedTarget::kReplace)) {
        return Fail(window, RewriteOutcome::kWriteFailed);
    }
    return RewriteOutcome::kWritten;
}

}  // namespace zandrel::steam
