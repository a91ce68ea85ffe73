#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ini/ini_document.h"
#include "steam/connection_log.h"

// The texts of the main window's status line (code page 936): where Steam last connected, and
// what the program is doing. Portable, so that the texts are pinned by the core tests.
namespace zandrel::app {

// 正在关闭 Steam… (stopping Steam and waiting for it to go)
inline constexpr std::string_view kClosingSteamText =
    "\xD5\xFD\xD4\xDA\xB9\xD8\xB1\xD5 Steam\xA1\xAD";
// 正在改写配置文件…
inline constexpr std::string_view kRewritingText =
    "\xD5\xFD\xD4\xDA\xB8\xC4\xD0\xB4\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE\xA1\xAD";
// 正在启动 Steam…
inline constexpr std::string_view kStartingSteamText =
    "\xD5\xFD\xD4\xDA\xC6\xF4\xB6\xAF Steam\xA1\xAD";
// Steam 没有连接记录
inline constexpr std::string_view kNoConnectionText =
    "Steam \xC3\xBB\xD3\xD0\xC1\xAC\xBD\xD3\xBC\xC7\xC2\xBC";

// 无法读取 Steam 的连接记录
inline constexpr std::string_view kUnreadableLogText =
    "\xCE\xDE\xB7\xA8\xB6\xC1\xC8\xA1 Steam \xB5\xC4\xC1\xAC\xBD\xD3\xBC\xC7\xC2\xBC";

// A part of a text: its first byte and its length in bytes.
struct TextPart {
    size_t start = 0;
    size_t length = 0;
};

// The parts of a line of the status line that its drawing treats on their own; empty where the
// line has none.
struct LineParts {
    TextPart verdict;   // the verdict word: 已生效 or 未生效
    bool took = false;  // the word says that the switch took
    // Words the line can do without: "Steam 连接了 ", or the "Steam " of "Steam 上次连接".
    TextPart spare;
    TextPart name;  // the region's or site's name, without the marks after it
};

// The name of the site that `connection` went to: the region that SiteRegionName names for
// its Connect() endpoint and its completed address (`launched`, the region of the last launch
// or empty, named where regions tie); else the host's first label, or for an address endpoint
// the address without its port, followed by "（不在列表中）".
std::string ConnectionSiteName(const steam::LoggedConnection& connection,
                               const IniDocument& catalogue,
                               std::string_view launched);

// "MM-DD hh:mm" of a stamp "YYYY-MM-DD hh:mm:ss", "hh:mm" of "hh:mm:ss", empty for an empty one.
std::string_view ShortStamp(std::string_view stamp);

// The site's name (ConnectionSiteName) followed by "（未登录）" when no sign-in followed.
std::string SiteWithSignIn(const steam::LoggedConnection& connection,
                           const IniDocument& catalogue,
                           std::string_view launched);

// Appends SiteWithSignIn of `connection` to `text`; returns the part of `text` that names the
// site, without the marks after it.
TextPart AppendSite(std::string& text,
                    const steam::LoggedConnection& connection,
                    const IniDocument& catalogue,
                    std::string_view launched);

// Appends " · MM-DD hh:mm" of `stamp` to `text` ("hh:mm" alone for a stamp without a date; no
// blank before the "·" after a "）"); nothing for an empty stamp.
void AppendStamp(std::string& text, std::string_view stamp);

// The status line for the last connection of Steam's log: "Steam 上次连接：<site> · MM-DD hh:mm"
// when a sign-in followed, "Steam 上次连接：<site>（未登录）· MM-DD hh:mm" when none did (the
// stamp as Steam wrote it: "hh:mm" alone for a stamp without a date, and no " · ..." part
// for a line without a stamp; no blank before the "·" after a "）"); "Steam 没有连接记录" for
// nullopt. The site is named as ConnectionSiteName names it. Where the text's parts lie goes to
// `parts` when given.
std::string LastConnectionText(const std::optional<steam::LoggedConnection>& last,
                               const IniDocument& catalogue,
                               std::string_view launched,
                               LineParts* parts = nullptr);

// "Steam 测得 <ms> ms · MM-DD hh:mm": Steam's own measure of a region's CM, and when it was
// taken (local time, as Steam's log writes it).
std::string SteamFigureText(const steam::SteamPing& ping);

}  // namespace zandrel::app
