#pragma once

#include <string>
#include <string_view>

#include "ini/ini_document.h"

// Which region of the list in use a connection went to, told by its CM host and its address.
// Portable: the status line and the verdict on a switch name sites by this one rule.
namespace zandrel::app {

// The region of `catalogue` that a connection to `endpoint` (a CM host "<host>[:port]" or an
// address "a.b.c.d:port"; may be empty) whose completed address is `address` ("a.b.c.d:port";
// may be empty) went to; empty when none is told by the rule below. For a host endpoint:
// 1. the host (before any ":", ASCII case ignored) is the CM host of exactly one region:
//    that region;
// 2. else its datacenter code (directory::RegionCode) is the code of exactly one region's CM
//    host: that region; when it is the code of several regions, the first of them (in list
//    order) whose server list holds the address (any port), and when none does, the first of
//    them;
// 3. else, and for an address endpoint or none: the first region whose server list holds
//    `address` (any port).
std::string SiteRegionName(std::string_view endpoint,
                           std::string_view address,
                           const IniDocument& catalogue);

}  // namespace zandrel::app
