// The reader of config.vdf's servers on arbitrary bytes: it never crashes, refuses anything
// with a zero byte, and hands out only checked pieces of the input: hosts of letters, digits,
// ". - :" that hold ".steamserver.net:", and "CM" entries free of ";" and quotation marks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "steam/config_servers.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const std::optional<zandrel::steam::ConfigServers> servers =
        zandrel::steam::ReadConfigServers(input);
    if (!servers) {
        return 0;
    }
    Require(input.find('\0') == std::string_view::npos);
    for (const std::string& host : servers->hosts) {
        Require(host.find(".steamserver.net:") != std::string::npos);
        Require(input.find(host) != std::string_view::npos);
        for (char c : host) {
            Require((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == ':');
        }
    }
    Require(servers->cmEntries.empty() || servers->hasCmLine);
    for (const std::string& entry : servers->cmEntries) {
        Require(entry.find_first_of(";\"\n") == std::string::npos);
        Require(input.find(entry) != std::string_view::npos);
    }
    return 0;
}
