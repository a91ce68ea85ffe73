#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where Steam's directory is asked: the [Directory] Address setting of the server list file.
namespace zandrel::directory {

inline constexpr std::string_view kDefaultDirectoryAddress = "https://api.steampowered.com";

struct DirectoryAddress {
    bool secure = true;    // https
    std::string host;      // a name or an IPv4 address: letters, digits, '.', '-'
    int port = 443;        // the scheme's port unless one is given
    std::string basePath;  // "" or "/mirror/path", without a final '/'
};

// "http://" or "https://" (any case), a host of letters, digits, dots and hyphens, an
// optional ":port" (1-65535) and an optional path of printable ASCII without '?', '#', '%'
// or blanks. Blanks around the whole are ignored. nullopt for anything else, user names
// and passwords included, so the setting can only ever name a server and a folder on it.
std::optional<DirectoryAddress> ParseDirectoryAddress(std::string_view text);

// The path and query of the GetCMListForConnect request for `query` (DirectoryQueryFor).
std::string RequestPath(const DirectoryAddress& address, std::string_view query);

}  // namespace zandrel::directory
