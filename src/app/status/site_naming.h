#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ini/ini_document.h"
#include "steam/connection_log.h"

// Which region of the list in use a connection went to, told by its CM host and its address.
// Portable: the status line and the verdict on a switch name sites by this one rule.
namespace zandrel::app {

// The regions of a catalogue as the rule below needs them, read from it once: naming many
// connections walks the catalogue only that once.
class SiteNamer {
  public:
    explicit SiteNamer(const IniDocument& catalogue);

    // The region that a connection to `endpoint` (a CM host "<host>[:port]" or an address
    // "a.b.c.d:port"; may be empty) whose completed address is `address` ("a.b.c.d:port"; may
    // be empty) went to; empty when none is told by the rule below. Where several regions tie
    // (they could all be named by the same step), `preferred` (the region launched; may be
    // empty) is named when it is one of them, else the first of them in list order. For a
    // host endpoint:
    // 1. the host (before any ":", ASCII case ignored) is the CM host of exactly one region:
    //    that region; when it is the CM host of several, they tie if `preferred` is one of
    //    them;
    // 2. else its datacenter code (directory::RegionCode) is the code of exactly one region's
    //    CM host: that region; when it is the code of several regions, those of them whose
    //    server list holds the address (any port) tie, and when none does, all of them tie;
    // 3. else, and for an address endpoint or none: the regions whose server list holds
    //    `address` (any port) tie.
    [[nodiscard]] std::string Name(std::string_view endpoint,
                                   std::string_view address,
                                   std::string_view preferred) const;

    // The sites whose pings a read of Steam's log keeps: the regions in list order, each CM
    // host of a ping line put where Name (without an address) puts it.
    [[nodiscard]] steam::PingSites PingSitesOf(std::string_view preferred) const;

  private:
    struct Region {
        std::string name;
        std::string host;                      // its CM host in ASCII lower case, without the port
        std::string code;                      // the datacenter code of its CM host
        std::vector<std::uint32_t> addresses;  // of its server list
    };

    [[nodiscard]] std::vector<const Region*> Holding(std::vector<const Region*> among,
                                                     std::string_view address) const;

    std::vector<Region> regions;
};

// SiteNamer(catalogue).Name(endpoint, address, preferred).
std::string SiteRegionName(std::string_view endpoint,
                           std::string_view address,
                           const IniDocument& catalogue,
                           std::string_view preferred);

}  // namespace zandrel::app
