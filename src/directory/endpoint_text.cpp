#include "directory/endpoint_text.h"

#include <cstddef>

namespace zandrel::directory {

namespace {

constexpr std::string_view kCmDomain = ".steamserver.net";
constexpr size_t kMaxHostLength = 253;
constexpr size_t kMaxLabelLength = 63;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number in [low, high] without sign, blanks or leading zeros.
bool IsNumberIn(std::string_view text, long low, long high) {
    if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0')) {
        return false;
    }
    long value = 0;
    for (char c : text) {
        if (!IsDigit(c)) {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value >= low && value <= high;
}

bool IsIpv4Address(std::string_view text) {
    for (int part = 0; part < 4; ++part) {
        size_t dot = text.find('.');
        if ((part < 3) != (dot != std::string_view::npos)) {
            return false;
        }
        std::string_view number = text.substr(0, dot);
        if (!IsNumberIn(number, 0, 255)) {
            return false;
        }
        text = part < 3 ? text.substr(dot + 1) : std::string_view();
    }
    return true;
}

bool IsHostLabel(std::string_view label) {
    if (label.empty() || label.size() > kMaxLabelLength || label.front() == '-' ||
        label.back() == '-') {
        return false;
    }
    for (char c : label) {
        if (!IsDigit(c) && !(c >= 'a' && c <= 'z') && c != '-') {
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
    return IsNumberIn(text.substr(colon + 1), 1, 65535);
}

}  // namespace

bool IsIpv4Endpoint(std::string_view text) {
    std::string_view host;
    return SplitEndpoint(text, host) && IsIpv4Address(host);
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
