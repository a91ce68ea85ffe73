#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ini/ini_document.h"

// The built-in catalogue of Steam connection-manager regions, compiled into the program.
namespace zandrel::data {

// The catalogue as INI text (code page 936): the section [Server]; for each region a line
// "<region>=<server list>", a line "<region>_CM=<CM host>" and an empty line, except after
// the last region; CR LF between lines and none after the last. Every CM host names port 443:
// the host lines of a rewrite replace the keys of Steam's cache of WebSocket CMs, and 443 is
// the WebSocket port that every CM host serves (27017 is its TCP port, useless there).
extern const std::string_view kCatalogueText;

// The domain that every CM host of the catalogue ends with, between a full stop and a colon.
inline constexpr std::string_view kCmHostSuffix = ".steamserver.net:";

// The catalogue's section and the mark of its CM-host keys.
inline constexpr std::string_view kServerSection = "Server";
inline constexpr std::string_view kCmKeyMark = "_CM";

// The region names: the keys of section Server, in entry order, without every key that
// contains "_CM" anywhere (searched character by character, case-sensitively).
std::vector<std::string> RegionNames(const IniDocument& catalogue);

// The server list of `region` ("ip:port;ip:port..."); empty when the region is not there.
std::string RegionServers(const IniDocument& catalogue, std::string_view region);

// The CM host of `region` ("<label>.steamserver.net:443"); empty when it is not there.
std::string RegionCmHost(const IniDocument& catalogue, std::string_view region);

}  // namespace zandrel::data
