#include "app/status_text.h"

#include "data/server_catalogue.h"
#include "data/server_endpoint.h"
#include "directory/directory_cells.h"

namespace zandrel::app {
namespace {

// Steam 上次连接：
constexpr std::string_view kLastConnectionStart = "Steam \xC9\xCF\xB4\xCE\xC1\xAC\xBD\xD3\xA3\xBA";
// （未登录）
constexpr std::string_view kNotSignedInMark = "\xA3\xA8\xCE\xB4\xB5\xC7\xC2\xBC\xA3\xA9";
// （不在列表中）
constexpr std::string_view kNotListedMark =
    "\xA3\xA8\xB2\xBB\xD4\xDA\xC1\xD0\xB1\xED\xD6\xD0\xA3\xA9";
// "）", which ends both marks.
constexpr std::string_view kClosingParenthesis = "\xA3\xA9";
// "·" between the site and the time.
constexpr std::string_view kMiddleDot = "\xA1\xA4";

bool IsAddress(std::string_view endpoint) {
    return data::ParseServerEndpoint(endpoint).has_value();
}

// The region whose server list holds the address of `endpoint`; empty when none does.
std::string RegionWithAddress(const IniDocument& catalogue,
                              const std::vector<std::string>& regions,
                              std::string_view endpoint) {
    const std::optional<data::ServerEndpoint> wanted = data::ParseServerEndpoint(endpoint);
    if (!wanted) {
        return {};
    }
    for (const std::string& region : regions) {
        const auto servers = data::ParseServerList(data::RegionServers(catalogue, region));
        if (!servers) {
            continue;
        }
        for (const data::ServerEndpoint& server : *servers) {
            if (server.address == wanted->address) {
                return region;
            }
        }
    }
    return {};
}

// "MM-DD hh:mm" of "YYYY-MM-DD hh:mm:ss", "hh:mm" of "hh:mm:ss".
std::string_view ShortStamp(std::string_view stamp) {
    return stamp.size() > 8 ? stamp.substr(5, 11) : stamp.substr(0, 5);
}

}  // namespace

std::string ConnectionSiteName(const steam::LoggedConnection& connection,
                               const IniDocument& catalogue) {
    const std::vector<std::string> regions = data::RegionNames(catalogue);
    const bool byHost = !connection.endpoint.empty() && !IsAddress(connection.endpoint);
    if (byHost) {
        if (const std::string code = directory::RegionCode(connection.endpoint); !code.empty()) {
            for (const std::string& region : regions) {
                if (directory::RegionCode(data::RegionCmHost(catalogue, region)) == code) {
                    return region;
                }
            }
        }
    }
    if (std::string region = RegionWithAddress(catalogue, regions, connection.address);
        !region.empty()) {
        return region;
    }
    const std::string_view endpoint = byHost ? connection.endpoint : connection.address;
    std::string name(endpoint.substr(0, endpoint.find_first_of(byHost ? ".:" : ":")));
    name.append(kNotListedMark);
    return name;
}

std::string LastConnectionText(const std::optional<steam::LoggedConnection>& last,
                               const IniDocument& catalogue) {
    if (!last) {
        return std::string(kNoConnectionText);
    }
    std::string text(kLastConnectionStart);
    text.append(ConnectionSiteName(*last, catalogue));
    if (!last->signedIn) {
        text.append(kNotSignedInMark);
    }
    if (!last->stamp.empty()) {
        // A full-width parenthesis brings its own space.
        if (!text.ends_with(kClosingParenthesis)) {
            text.append(" ");
        }
        text.append(kMiddleDot);
        text.append(" ");
        text.append(ShortStamp(last->stamp));
    }
    return text;
}

}  // namespace zandrel::app
