#include "directory/directory_address.h"

#include <cstddef>

#include "text/byte_text.h"

namespace zandrel::directory {

namespace {

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";
constexpr std::string_view kCall = "/ISteamDirectory/GetCMListForConnect/v1/";

bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
}

bool IsPathChar(char c) {
    return c > ' ' && c < 0x7F && c != '?' && c != '#' && c != '%';
}

std::optional<int> PortOf(std::string_view digits) {
    if (digits.empty() || digits.size() > 5 || digits[0] == '0') {
        return std::nullopt;
    }
    int port = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        port = port * 10 + (c - '0');
    }
    return port <= 65535 ? std::optional<int>(port) : std::nullopt;
}

}  // namespace

std::optional<DirectoryAddress> ParseDirectoryAddress(std::string_view text) {
    text = text::Trim(text);
    std::string lower = text::AsciiLower(text.substr(0, kHttps.size()));
    DirectoryAddress address;
    if (lower.starts_with(kHttps)) {
        text.remove_prefix(kHttps.size());
    } else if (lower.starts_with(kHttp)) {
        text.remove_prefix(kHttp.size());
        address.secure = false;
        address.port = 80;
    } else {
        return std::nullopt;
    }
    size_t hostEnd = 0;
    while (hostEnd < text.size() && IsHostChar(text[hostEnd])) {
        ++hostEnd;
    }
    address.host = std::string(text.substr(0, hostEnd));
    if (address.host.empty() || address.host.front() == '.' || address.host.front() == '-') {
        return std::nullopt;
    }
    text.remove_prefix(hostEnd);
    if (text.starts_with(':')) {
        size_t portEnd = text.find('/');
        std::optional<int> port =
            PortOf(text.substr(1, portEnd == text.npos ? text.npos : portEnd - 1));
        if (!port) {
            return std::nullopt;
        }
        address.port = *port;
        text.remove_prefix(portEnd == text.npos ? text.size() : portEnd);
    }
    if (!text.empty() && text.front() != '/') {
        return std::nullopt;
    }
    for (char c : text) {
        if (!IsPathChar(c)) {
            return std::nullopt;
        }
    }
    while (text.ends_with('/')) {
        text.remove_suffix(1);
    }
    address.basePath = std::string(text);
    return address;
}

std::string RequestPath(const DirectoryAddress& address, std::string_view query) {
    std::string path = address.basePath;
    path += kCall;
    if (!query.empty()) {
        path += '?';
        path += query;
    }
    return path;
}

}  // namespace zandrel::directory
