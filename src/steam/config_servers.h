#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a Steam client configuration (config.vdf) names as its CM servers: the lines that our
// rewrite writes (the "CM" line and the host lines), and the lines of Steam's own list of
// WebSocket CMs, which it writes back when it runs. The file is outside input: only checked
// parts are handed out. Portable.
namespace zandrel::steam {

struct ConfigServers {
    // The CM host of every line that holds ".steamserver.net:", in file order, as
    // "<labels>.steamserver.net:<port>".
    std::vector<std::string> hosts;
    // The entries of the value of every line that holds "CM" (with its quotation marks), split
    // at ";"; each entry as written (whether it is an address is not checked).
    std::vector<std::string> cmEntries;
    bool hasCmLine = false;
};

// Reads a configuration line by line, for a file read in pieces.
class ConfigServersReader {
  public:
    // Takes the next line (without its LF); a line with a zero byte or out of grammar spoils
    // the reading.
    void TakeLine(std::string_view line);
    // The servers of the lines taken; nullopt when one of them spoiled the reading.
    [[nodiscard]] std::optional<ConfigServers> Servers() &&;

  private:
    ConfigServers servers;
    bool spoiled = false;
};

// The servers `config` names. nullopt for a binary file (a zero byte), and for a line that
// holds ".steamserver.net:" but no CM host of letters, digits and inner hyphens (at the line's
// start or after a blank, TAB or quotation mark) with a port, or a "CM" line whose value is not in
// quotation marks.
std::optional<ConfigServers> ReadConfigServers(std::string_view config);

}  // namespace zandrel::steam
