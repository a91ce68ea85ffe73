#include "app/status/status_text.h"

#include "app/status/site_naming.h"
#include "data/server_endpoint.h"
#include "text/calendar_time.h"

namespace zandrel::app {
namespace {

// Steam 上次连接：
constexpr std::string_view kLastConnectionStart = "Steam \xC9\xCF\xB4\xCE\xC1\xAC\xBD\xD3\xA3\xBA";
// Its first word, which the line can do without.
constexpr std::string_view kSteamWord = "Steam ";
static_assert(kLastConnectionStart.starts_with(kSteamWord));
// （未登录）
constexpr std::string_view kNotSignedInMark = "\xA3\xA8\xCE\xB4\xB5\xC7\xC2\xBC\xA3\xA9";
// （不在列表中）
constexpr std::string_view kNotListedMark =
    "\xA3\xA8\xB2\xBB\xD4\xDA\xC1\xD0\xB1\xED\xD6\xD0\xA3\xA9";
// "）", which ends both marks.
constexpr std::string_view kClosingParenthesis = "\xA3\xA9";
// "·" between the site and the time.
constexpr std::string_view kMiddleDot = "\xA1\xA4";
// Steam 测得
constexpr std::string_view kSteamMeasuredStart = "Steam \xB2\xE2\xB5\xC3 ";

// ConnectionSiteName; the length of the part that names the site (without the mark after it)
// goes to `nameLength`.
std::string SiteName(const steam::LoggedConnection& connection,
                     const IniDocument& catalogue,
                     std::string_view launched,
                     size_t& nameLength) {
    if (std::string region =
            SiteRegionName(connection.endpoint, connection.address, catalogue, launched);
        !region.empty()) {
        nameLength = region.size();
        return region;
    }
    const bool byHost =
        !connection.endpoint.empty() && !data::ParseServerEndpoint(connection.endpoint);
    const std::string_view endpoint = byHost ? connection.endpoint : connection.address;
    std::string name(endpoint.substr(0, endpoint.find_first_of(byHost ? ".:" : ":")));
    nameLength = name.size();
    name.append(kNotListedMark);
    return name;
}

}  // namespace

std::string ConnectionSiteName(const steam::LoggedConnection& connection,
                               const IniDocument& catalogue,
                               std::string_view launched) {
    size_t nameLength = 0;
    return SiteName(connection, catalogue, launched, nameLength);
}

std::string_view ShortStamp(std::string_view stamp) {
    return stamp.size() > 8 ? stamp.substr(5, 11) : stamp.substr(0, 5);
}

std::string SiteWithSignIn(const steam::LoggedConnection& connection,
                           const IniDocument& catalogue,
                           std::string_view launched) {
    std::string text;
    AppendSite(text, connection, catalogue, launched);
    return text;
}

TextPart AppendSite(std::string& text,
                    const steam::LoggedConnection& connection,
                    const IniDocument& catalogue,
                    std::string_view launched) {
    TextPart name{text.size(), 0};
    text.append(SiteName(connection, catalogue, launched, name.length));
    if (!connection.signedIn) {
        text.append(kNotSignedInMark);
    }
    return name;
}

void AppendStamp(std::string& text, std::string_view stamp) {
    if (stamp.empty()) {
        return;
    }
    // A full-width parenthesis brings its own space.
    if (!text.ends_with(kClosingParenthesis)) {
        text.append(" ");
    }
    text.append(kMiddleDot);
    text.append(" ");
    text.append(ShortStamp(stamp));
}

std::string LastConnectionText(const std::optional<steam::LoggedConnection>& last,
                               const IniDocument& catalogue,
                               std::string_view launched,
                               LineParts* parts) {
    if (!last) {
        return std::string(kNoConnectionText);
    }
    std::string text(kLastConnectionStart);
    const TextPart name = AppendSite(text, *last, catalogue, launched);
    AppendStamp(text, last->stamp);
    if (parts != nullptr) {
        *parts = LineParts{};
        parts->spare = {0, kSteamWord.size()};
        parts->name = name;
    }
    return text;
}

std::string SteamFigureText(const steam::SteamPing& ping) {
    std::string text(kSteamMeasuredStart);
    text.append(std::to_string(ping.milliseconds)).append(" ms ");
    text.append(kMiddleDot).append(" ");
    return text.append(ShortStamp(text::CalendarTextOf(ping.time)));
}

}  // namespace zandrel::app
