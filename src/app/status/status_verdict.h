#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/launch_settings.h"
#include "ini/ini_document.h"
#include "steam/config_servers.h"
#include "steam/connection_log.h"

// The status line's answer to "did the switch take?": the verdict on the last launch from
// what Steam's log shows since, and where Steam last connected. Joins the launch remembered in
// our settings, Steam's log and the catalogue in use. Portable; texts in code page 936.
namespace zandrel::app {

// What the status line is made of.
struct StatusFacts {
    const steam::SteamLog* log = nullptr;          // not owned
    std::optional<data::RememberedLaunch> launch;  // as stored, not yet judged
    std::string now;                               // local "YYYY-MM-DD hh:mm:ss"
};

// The status line's texts.
struct StatusLines {
    // The verdict on the last launch; empty when no launch counts (none stored, its region
    // not in the list in use, its time not a calendar time or more than a day ahead of
    // `now`), or when the log could not be read.
    std::string verdict;
    // Where Steam last connected, or why that is not known; empty when it would name the
    // connection that the verdict names (and says nothing more).
    std::string last;
    // The status line's tip: the whole text, then up to five of the last completed
    // connections, newest first, "<MM-DD hh:mm>  <site>" with "（未登录）" where it applies.
    std::string tip;

    // The window text: the lines shown, joined by CR LF.
    [[nodiscard]] std::string Text() const;
};

// 未找到 Steam
inline constexpr std::string_view kNoSteamText = "\xCE\xB4\xD5\xD2\xB5\xBD Steam";

StatusLines ComposeStatus(const StatusFacts& facts, const IniDocument& catalogue);

// The region of `catalogue` that Steam's configuration points at: every host line names the
// same region (SiteRegionName of the host alone), and every entry of the "CM" lines, when
// there are any, is an address of that region's server list (any port). Without host lines the
// first region whose list holds every entry of the "CM" lines. Empty when the lines name
// several sites (Steam's own list written back), a site we do not list, or nothing at all.
std::string ConfiguredRegion(const steam::ConfigServers& config, const IniDocument& catalogue);

// Steam 的配置文件指向此地区 (a line of the marked row's tip)
inline constexpr std::string_view kConfiguredRegionTip =
    "Steam \xB5\xC4\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE\xD6\xB8\xCF\xF2\xB4\xCB\xB5\xD8\xC7\xF8";

}  // namespace zandrel::app
