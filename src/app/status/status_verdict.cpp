#include "app/status/status_verdict.h"

#include <vector>

#include "app/status/site_naming.h"
#include "app/status/status_text.h"
#include "data/server_catalogue.h"
#include "data/server_endpoint.h"
#include "text/calendar_time.h"

namespace zandrel::app {
namespace {

// 已生效：Steam 连接了
constexpr std::string_view kTookStart =
    "\xD2\xD1\xC9\xFA\xD0\xA7\xA3\xBASteam \xC1\xAC\xBD\xD3\xC1\xCB ";
// 未生效：Steam 连接了
constexpr std::string_view kNotTakenStart =
    "\xCE\xB4\xC9\xFA\xD0\xA7\xA3\xBASteam \xC1\xAC\xBD\xD3\xC1\xCB ";
// 已选 <R>：Steam 还没有连接
constexpr std::string_view kChosenStart = "\xD2\xD1\xD1\xA1 ";
constexpr std::string_view kNotYetEnd = "\xA3\xBASteam \xBB\xB9\xC3\xBB\xD3\xD0\xC1\xAC\xBD\xD3";
// ，已断开
constexpr std::string_view kDisconnectedEnd = "\xA3\xAC\xD2\xD1\xB6\xCF\xBF\xAA";
// Steam 在别处登录，已断开
constexpr std::string_view kElsewhereText =
    "Steam \xD4\xDA\xB1\xF0\xB4\xA6\xB5\xC7\xC2\xBC\xA3\xAC\xD2\xD1\xB6\xCF\xBF\xAA";
constexpr size_t kTipConnections = 5;
constexpr long long kDaySeconds = 24 * 60 * 60;

// The stored launch when it counts: its region is one of the list in use, its time a
// calendar time at most a day ahead of now.
std::optional<long long> CountingLaunchTime(const StatusFacts& facts,
                                            const std::vector<std::string>& regions) {
    if (!facts.launch) {
        return std::nullopt;
    }
    bool listed = false;
    for (const std::string& region : regions) {
        listed = listed || region == facts.launch->region;
    }
    const std::optional<long long> time = text::CalendarSeconds(facts.launch->time);
    const std::optional<long long> now = text::CalendarSeconds(facts.now);
    if (!listed || !time || (now && *time > *now + kDaySeconds)) {
        return std::nullopt;
    }
    return time;
}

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

std::string ConfiguredRegion(const steam::ConfigServers& config, const IniDocument& catalogue) {
    std::string region;
    if (config.hosts.empty()) {
        if (config.cmEntries.empty()) {
            return {};
        }
        for (const std::string& name : data::RegionNames(catalogue)) {
            if (AllAddressesOf(config.cmEntries, catalogue, name)) {
                return name;
            }
        }
        return {};
    }
    for (const std::string& host : config.hosts) {
        const std::string named = SiteRegionName(host, "", catalogue);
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

    // The verdict: the first completed connection with a dated stamp not before the launch.
    const std::vector<std::string> regions = data::RegionNames(catalogue);
    const steam::ConnectionRecord* judged = nullptr;
    if (const std::optional<long long> launched = CountingLaunchTime(facts, regions);
        launched && log.access == steam::LogAccess::kRead) {
        for (const steam::ConnectionRecord& record : connections) {
            const std::optional<long long> stamp = text::CalendarSeconds(record.connection.stamp);
            if (stamp && *stamp >= *launched) {
                judged = &record;
                break;
            }
        }
        if (judged == nullptr) {
            lines.verdict.append(kChosenStart).append(facts.launch->region).append(kNotYetEnd);
        } else {
            const bool took =
                ConnectionSiteName(judged->connection, catalogue) == facts.launch->region;
            lines.verdict.append(took ? kTookStart : kNotTakenStart);
            lines.verdict.append(SiteWithSignIn(judged->connection, catalogue));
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
            lines.last = LastConnectionText(latest.connection, catalogue);
            if (latest.disconnected) {
                lines.last.append(kDisconnectedEnd);
            }
        }
    }

    lines.tip = lines.Text();
    size_t listed = 0;
    for (auto record = connections.rbegin();
         record != connections.rend() && listed < kTipConnections; ++record, ++listed) {
        lines.tip.append("\r\n");
        const std::string_view stamp = ShortStamp(record->connection.stamp);
        if (!stamp.empty()) {
            lines.tip.append(stamp).append("  ");
        }
        lines.tip.append(SiteWithSignIn(record->connection, catalogue));
    }
    return lines;
}

}  // namespace zandrel::app
