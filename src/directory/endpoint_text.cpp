#include "directory/endpoint_text.h"

#include <cstddef>
#include <string>

#include "data/server_endpoint.h"

namespace zandrel::directory {

namespace {

constexpr std::string_view kCmDomain = ".steamserver.net";
constexpr size_t kMaxHostLength = 253;
constexpr size_t kMaxLabelLength = 63;

bool IsHostLabel(std::string_view label) {
    if (label.empty() || label.size() > kMaxLabelLength || label.front() == '-' ||
        label.back() == '-') {
        return false;
    }
    for (char c : label) {
        if (!(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') && c != '-') {
            return false;
        }
    }
    return true;
}

// Splits "host:port" at its only colon; false when there is not exactly one or the port is
// out of range.
bool SplitEndpoint(std::string_view text, std::string_view& host) {
    size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) {
        return false;
    }
    host = text.substr(0, colon);
    // The port by the same rule as a server-list entry's.
    return data::ParseServerEndpoint(std::string("0.0.0.0").append(text.substr(colon))).has_value();
}

}  // namespace

bool IsIpv4Endpoint(std::string_view text) {
    return data::ParseServerEndpoint(text).has_value();
}

bool IsCmHostEndpoint(std::string_view text) {
    std::string_view host;
    if (!SplitEndpoint(text, host) || host.size() > kMaxHostLength ||
        host.size() <= kCmDomain.size() ||
        host.substr(host.size() - kCmDomain.size()) != kCmDomain) {
        return false;
    }
    std::string_view name = host.substr(0, host.size() - kCmDomain.size());
    while (true) {
        size_t dot = name.find('.');
        if (!IsHostLabel(name.substr(0, dot))) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        name = name.substr(dot + 1);
    }
}

int EndpointPort(std::string_view endpoint) {
    int port = 0;
    for (char c : endpoint.substr(endpoint.rfind(':') + 1)) {
        port = port * 10 + (c - '0');
    }
    return port;
}

}  // namespace zandrel::directory
