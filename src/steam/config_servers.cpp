#include "steam/config_servers.h"

#include "data/server_catalogue.h"
#include "data/server_endpoint.h"
#include "steam/config_rewrite.h"

namespace zandrel::steam {
namespace {

constexpr size_t kMaxHostLength = 253;
constexpr size_t kMaxLabelLength = 63;

bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Labels of letters, digits and inner hyphens, separated by single dots.
bool IsHostName(std::string_view host) {
    if (host.empty() || host.size() > kMaxHostLength) {
        return false;
    }
    for (;;) {
        const size_t dot = host.find('.');
        const std::string_view label = host.substr(0, dot);
        if (label.empty() || label.size() > kMaxLabelLength || label.front() == '-' ||
            label.back() == '-') {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        host.remove_prefix(dot + 1);
    }
}

// The CM host around the ".steamserver.net:" at `at` of `line`; empty when it is not one.
std::string HostAt(std::string_view line, size_t at) {
    size_t start = at;
    while (start > 0 && IsHostCharacter(line[start - 1])) {
        --start;
    }
    size_t end = at + data::kCmHostSuffix.size();
    while (end < line.size() && IsDigit(line[end])) {
        ++end;
    }
    const std::string_view port =
        line.substr(at + data::kCmHostSuffix.size(), end - at - data::kCmHostSuffix.size());
    // The host stands alone: at the line's start or after a blank, a TAB or a quotation mark.
    const bool delimited =
        start == 0 || line[start - 1] == '"' || line[start - 1] == '\t' || line[start - 1] == ' ';
    if (!delimited || !IsHostName(line.substr(start, at - start)) ||
        !data::ParseServerEndpoint("0.0.0.0:" + std::string(port))) {
        return {};
    }
    return std::string(line.substr(start, end - start));
}

// The value in quotation marks after the "CM" key of `line`.
std::optional<std::string_view> CmValue(std::string_view line, size_t key) {
    std::string_view rest = line.substr(key + kCmKey.size());
    const size_t open = rest.find('"');
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    rest.remove_prefix(open + 1);
    const size_t close = rest.find('"');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return rest.substr(0, close);
}

}  // namespace

void ConfigServersReader::TakeLine(std::string_view line) {
    if (spoiled) {
        return;
    }
    if (line.find('\0') != std::string_view::npos) {
        spoiled = true;
        return;
    }
    // The rewrite's order: a "CM" line is the server list even when it names a host.
    if (const size_t key = line.find(kCmKey); key != std::string_view::npos) {
        const std::optional<std::string_view> value = CmValue(line, key);
        if (!value) {
            spoiled = true;
            return;
        }
        servers.hasCmLine = true;
        for (std::string_view rest = *value; !rest.empty();) {
            const size_t semicolon = rest.find(';');
            servers.cmEntries.emplace_back(rest.substr(0, semicolon));
            rest.remove_prefix(semicolon == std::string_view::npos ? rest.size() : semicolon + 1);
        }
    } else if (const size_t at = line.find(data::kCmHostSuffix); at != std::string_view::npos) {
        std::string host = HostAt(line, at);
        if (host.empty()) {
            spoiled = true;
            return;
        }
        servers.hosts.push_back(std::move(host));
    }
}

std::optional<ConfigServers> ConfigServersReader::Servers() && {
    if (spoiled) {
        return std::nullopt;
    }
    return std::move(servers);
}

std::optional<ConfigServers> ReadConfigServers(std::string_view config) {
    ConfigServersReader reader;
    while (!config.empty()) {
        const size_t end = config.find('\n');
        reader.TakeLine(config.substr(0, end));
        config.remove_prefix(end == std::string_view::npos ? config.size() : end + 1);
    }
    return std::move(reader).Servers();
}

}  // namespace zandrel::steam
