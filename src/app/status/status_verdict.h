#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/status/status_text.h"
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
    // The verdict on the last launch, judged by the first connection stamped after the
    // launch's second; empty when no launch counts (CountingLaunchTime), when the log could
    // not be read, or when what was read of it does not reach back to the launch.
    std::string verdict;
    // Where Steam last connected, or why that is not known. Where that would name the
    // connection that the verdict names (and say nothing more), the cause of the verdict when
    // it is news: "原因：Steam 改用了目录给的服务器" for a switch that did not take whose attempt
    // took the directory's servers, "Steam 用了配置文件中的服务器" for one that took from the
    // cached list of config.vdf; else empty.
    std::string last;
    // The status line's tip: the whole text, then a sentence on where the judged attempt took
    // its servers from when that is known, then up to five of the last completed connections,
    // newest first, "<MM-DD hh:mm>  <site>" with "（未登录）" where it applies.
    std::string tip;
    // Steam's own figures: for each region of the list (in list order) with a ping in the
    // log's history, its name and SteamFigureText, a line for the tip of its figure.
    std::vector<std::pair<std::string, std::string>> figureTips;

    // Where the parts of `verdict` and of `last` lie, for the drawing of the line.
    LineParts verdictParts;
    LineParts lastParts;

    // The window text: the lines shown, joined by CR LF.
    [[nodiscard]] std::string Text() const;
};

// The time (text::CalendarSeconds) of the stored `launch` when it counts: its region is one
// of `catalogue`'s and its time a calendar time not later than `now` (a launch later than now
// means the clock was set back since, or summer time ended: the log's stamps cannot be set
// against it); nullopt otherwise.
std::optional<long long> CountingLaunchTime(const std::optional<data::RememberedLaunch>& launch,
                                            std::string_view now,
                                            const IniDocument& catalogue);

// 未找到 Steam
inline constexpr std::string_view kNoSteamText = "\xCE\xB4\xD5\xD2\xB5\xBD Steam";

StatusLines ComposeStatus(const StatusFacts& facts, const IniDocument& catalogue);

// The region of `catalogue` that Steam's configuration points at: every host line names the
// same region (SiteRegionName of the host alone), and every entry of the "CM" lines, when
// there are any, is an address of that region's server list (any port). Without host lines
// `launched` (the region of the last launch, or empty) when its list holds every entry of the
// "CM" lines, else the first region whose list does. Where regions tie, `launched` is named
// when it is one of them. Empty when the lines name several sites (Steam's own list written
// back), a site we do not list, or nothing at all.
std::string ConfiguredRegion(const steam::ConfigServers& config,
                             const IniDocument& catalogue,
                             std::string_view launched);

// Steam 的配置文件指向此地区 (a line of the marked row's tip)
inline constexpr std::string_view kConfiguredRegionTip =
    "Steam \xB5\xC4\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE\xD6\xB8\xCF\xF2\xB4\xCB\xB5\xD8\xC7\xF8";

}  // namespace zandrel::app
