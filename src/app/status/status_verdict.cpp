#include "app/status/status_verdict.h"

#include <vector>

#include "app/status/site_naming.h"
#include "app/status/status_text.h"
#include "data/server_catalogue.h"
#include "data/server_endpoint.h"
#include "text/calendar_time.h"

namespace zandrel::app {
namespace {

// 已生效 / 未生效, then "：Steam 连接了 <site>"
constexpr std::string_view kTookWord = "\xD2\xD1\xC9\xFA\xD0\xA7";
constexpr std::string_view kNotTakenWord = "\xCE\xB4\xC9\xFA\xD0\xA7";
constexpr std::string_view kVerdictColon = "\xA3\xBA";
constexpr std::string_view kConnectedWords = "Steam \xC1\xAC\xBD\xD3\xC1\xCB ";
// 已选 <R>：Steam 还没有连接
constexpr std::string_view kChosenStart = "\xD2\xD1\xD1\xA1 ";
constexpr std::string_view kNotYetEnd = "\xA3\xBASteam \xBB\xB9\xC3\xBB\xD3\xD0\xC1\xAC\xBD\xD3";
// ，已断开
constexpr std::string_view kDisconnectedEnd = "\xA3\xAC\xD2\xD1\xB6\xCF\xBF\xAA";
// Steam 在别处登录，已断开
constexpr std::string_view kElsewhereText =
    "Steam \xD4\xDA\xB1\xF0\xB4\xA6\xB5\xC7\xC2\xBC\xA3\xAC\xD2\xD1\xB6\xCF\xBF\xAA";
// 原因：Steam 改用了目录给的服务器
constexpr std::string_view kFromDirectoryLine =
    "\xD4\xAD\xD2\xF2\xA3\xBASteam \xB8\xC4\xD3\xC3\xC1\xCB\xC4\xBF\xC2\xBC\xB8\xF8\xB5\xC4\xB7\xFE"
    "\xCE\xF1\xC6\xF7";
// Steam 用了配置文件中的服务器
constexpr std::string_view kFromCachedListLine =
    "Steam "
    "\xD3\xC3\xC1\xCB\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE\xD6\xD0\xB5\xC4\xB7\xFE\xCE\xF1\xC6\xF7";
// Steam 每次连接前会向 Steam 目录索取服务器；这次目录应答了，Steam 从中选了测得最快的服务器，
// 没有用配置文件中的列表。只有目录没有应答时，Steam 才用配置文件中的列表。
constexpr std::string_view kFromDirectoryTip =
    "Steam \xC3\xBF\xB4\xCE\xC1\xAC\xBD\xD3\xC7\xB0\xBB\xE1\xCF\xF2 Steam \xC4\xBF\xC2\xBC\xCB\xF7"
    "\xC8\xA1\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xBB\xD5\xE2\xB4\xCE\xC4\xBF\xC2\xBC\xD3\xA6\xB4\xF0\xC1"
    "\xCB\xA3\xACSteam \xB4\xD3\xD6\xD0\xD1\xA1\xC1\xCB\xB2\xE2\xB5\xC3\xD7\xEE\xBF\xEC\xB5\xC4\xB7"
    "\xFE\xCE\xF1\xC6\xF7\xA3\xAC\xC3\xBB\xD3\xD0\xD3\xC3\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE\xD6\xD0"
    "\xB5\xC4\xC1\xD0\xB1\xED\xA1\xA3\xD6\xBB\xD3\xD0\xC4\xBF\xC2\xBC\xC3\xBB\xD3\xD0\xD3\xA6\xB4"
    "\xF0\xCA\xB1\xA3\xACSteam \xB2\xC5\xD3\xC3\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE\xD6\xD0\xB5\xC4\xC1"
    "\xD0\xB1\xED\xA1\xA3";
// 这次 Steam 没有从 Steam 目录取得服务器，用了配置文件中的列表。
constexpr std::string_view kFromCachedListTip =
    "\xD5\xE2\xB4\xCE Steam \xC3\xBB\xD3\xD0\xB4\xD3 Steam \xC4\xBF\xC2\xBC\xC8\xA1\xB5\xC3\xB7\xFE"
    "\xCE\xF1\xC6\xF7\xA3\xAC\xD3\xC3\xC1\xCB\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE\xD6\xD0\xB5\xC4\xC1"
    "\xD0\xB1\xED\xA1\xA3";
constexpr size_t kTipConnections = 5;

// True when every entry is an address (any port) of `region`'s server list.
bool AllAddressesOf(const std::vector<std::string>& entries,
                    const IniDocument& catalogue,
                    const std::string& region) {
    const auto servers = data::ParseServerList(data::RegionServers(catalogue, region));
    if (!servers) {
        return false;
    }
    for (const std::string& entry : entries) {
        const std::optional<data::ServerEndpoint> endpoint = data::ParseServerEndpoint(entry);
        bool listed = false;
        for (const data::ServerEndpoint& server : *servers) {
            listed = listed || (endpoint && server.address == endpoint->address);
        }
        if (!listed) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<long long> CountingLaunchTime(const std::optional<data::RememberedLaunch>& launch,
                                            std::string_view now,
                                            const IniDocument& catalogue) {
    if (!launch) {
        return std::nullopt;
    }
    bool listed = false;
    for (const std::string& region : data::RegionNames(catalogue)) {
        listed = listed || region == launch->region;
    }
    const std::optional<long long> time = text::CalendarSeconds(launch->time);
    const std::optional<long long> nowTime = text::CalendarSeconds(now);
    if (!listed || !time || !nowTime || *time > *nowTime) {
        return std::nullopt;
    }
    return time;
}

std::string ConfiguredRegion(const steam::ConfigServers& config,
                             const IniDocument& catalogue,
                             std::string_view launched) {
    std::string region;
    if (config.hosts.empty()) {
        if (config.cmEntries.empty()) {
            return {};
        }
        if (!launched.empty() &&
            AllAddressesOf(config.cmEntries, catalogue, std::string(launched))) {
            return std::string(launched);
        }
        for (const std::string& name : data::RegionNames(catalogue)) {
            if (AllAddressesOf(config.cmEntries, catalogue, name)) {
                return name;
            }
        }
        return {};
    }
    for (const std::string& host : config.hosts) {
        const std::string named = SiteRegionName(host, "", catalogue, launched);
        if (named.empty() || (!region.empty() && named != region)) {
            return {};
        }
        region = named;
    }
    if (config.hasCmLine && !AllAddressesOf(config.cmEntries, catalogue, region)) {
        return {};
    }
    return region;
}

std::string StatusLines::Text() const {
    if (verdict.empty() || last.empty()) {
        return verdict + last;
    }
    return verdict + "\r\n" + last;
}

StatusLines ComposeStatus(const StatusFacts& facts, const IniDocument& catalogue) {
    StatusLines lines;
    const steam::SteamLog none{.access = steam::LogAccess::kRead, .history = {}};
    const steam::SteamLog& log = facts.log != nullptr ? *facts.log : none;
    const std::vector<steam::ConnectionRecord>& connections = log.history.connections;
    // Where regions tie, the one launched is named, in every line alike.
    const std::string_view launchedRegion =
        facts.launch ? std::string_view(facts.launch->region) : std::string_view();

    // The verdict: the first completed connection stamped after the launch's second. What
    // completed within that second is the old Steam's: a new one cannot connect so soon.
    // A log read that does not reach back to the launch cannot tell which came first.
    const steam::ConnectionRecord* judged = nullptr;
    bool took = false;
    if (const std::optional<long long> launched =
            CountingLaunchTime(facts.launch, facts.now, catalogue);
        launched && log.access == steam::LogAccess::kRead && !log.cutShort) {
        for (const steam::ConnectionRecord& record : connections) {
            const std::optional<long long> stamp = text::CalendarSeconds(record.connection.stamp);
            if (stamp && *stamp > *launched) {
                judged = &record;
                break;
            }
        }
        LineParts& parts = lines.verdictParts;
        if (judged == nullptr) {
            lines.verdict.append(kChosenStart);
            parts.name = {lines.verdict.size(), facts.launch->region.size()};
            lines.verdict.append(facts.launch->region).append(kNotYetEnd);
        } else {
            took = ConnectionSiteName(judged->connection, catalogue, launchedRegion) ==
                   facts.launch->region;
            const std::string_view word = took ? kTookWord : kNotTakenWord;
            parts.verdict = {0, word.size()};
            parts.took = took;
            lines.verdict.append(word).append(kVerdictColon);
            parts.spare = {lines.verdict.size(), kConnectedWords.size()};
            lines.verdict.append(kConnectedWords);
            parts.name = AppendSite(lines.verdict, judged->connection, catalogue, launchedRegion);
            AppendStamp(lines.verdict, judged->connection.stamp);
        }
    }

    // Where Steam last connected.
    if (log.access == steam::LogAccess::kNoSteamPath) {
        lines.last = kNoSteamText;
    } else if (log.access == steam::LogAccess::kUnreadable) {
        lines.last = kUnreadableLogText;
    } else if (connections.empty()) {
        lines.last = kNoConnectionText;
    } else if (log.history.loggedInElsewhere) {
        lines.last = kElsewhereText;
        AppendStamp(lines.last, *log.history.loggedInElsewhere);
    } else {
        const steam::ConnectionRecord& latest = connections.back();
        // The verdict names this connection already; only a drop since is news.
        if (&latest != judged || latest.disconnected) {
            lines.last =
                LastConnectionText(latest.connection, catalogue, launchedRegion, &lines.lastParts);
            if (latest.disconnected) {
                lines.last.append(kDisconnectedEnd);
            }
        }
    }

    // Why the switch took or not, where the judged attempt took its servers from: on the
    // second line when it is free (and the cause is news: the directory's servers for a
    // switch that did not take, the cached list for one that did), in the tip in any case.
    const steam::ServerSource source =
        judged != nullptr ? judged->source : steam::ServerSource::kUnknown;
    if (judged != nullptr && lines.last.empty()) {
        if (!took && source == steam::ServerSource::kDirectory) {
            lines.last = kFromDirectoryLine;
        } else if (took && source == steam::ServerSource::kCachedList) {
            lines.last = kFromCachedListLine;
        }
    }

    lines.tip = lines.Text();
    if (source == steam::ServerSource::kDirectory) {
        lines.tip.append("\r\n").append(kFromDirectoryTip);
    } else if (source == steam::ServerSource::kCachedList) {
        lines.tip.append("\r\n").append(kFromCachedListTip);
    }
    size_t listed = 0;
    for (auto record = connections.rbegin();
         record != connections.rend() && listed < kTipConnections; ++record, ++listed) {
        lines.tip.append("\r\n");
        const std::string_view stamp = ShortStamp(record->connection.stamp);
        if (!stamp.empty()) {
            lines.tip.append(stamp).append("  ");
        }
        lines.tip.append(SiteWithSignIn(record->connection, catalogue, launchedRegion));
    }

    // The pings of the history are those of the list's regions, in list order.
    const std::vector<std::string> regions = data::RegionNames(catalogue);
    for (size_t i = 0; i < regions.size() && i < log.history.pings.size(); ++i) {
        if (const std::optional<steam::SteamPing>& ping = log.history.pings[i]) {
            lines.figureTips.emplace_back(regions[i], SteamFigureText(*ping));
        }
    }
    return lines;
}

}  // namespace zandrel::app
