// The server list file reader on arbitrary bytes: it never crashes, and a file it accepts
// gives 1 to the region limit of regions, each with a non-blank name without "_CM", a server
// list that parses and a CM host; the bytes the program writes for that catalogue read back
// as the same catalogue. Putting the file's own values back in place gives the same bytes, and
// putting new ones in reads back as them (within the size limit); so does the whole file a
// refresh writes, whose Address stays as the file had it. An unusable file names a problem
// and gives no region.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "data/server_catalogue.h"
#include "data/server_endpoint.h"
#include "data/server_list_file.h"
#include "directory/directory_settings.h"
#include "text/byte_text.h"

namespace {

namespace data = zandrel::data;
namespace text = zandrel::text;
namespace directory = zandrel::directory;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const data::ServerListReading reading = data::ReadServerList(input);
    if (!reading.Usable()) {
        Require(reading.catalogue.empty());
        Require(reading.detail.size() <= data::ServerListReading::kDetailMaxBytes);
        return 0;
    }
    Require(!reading.catalogue.empty());
    Require(reading.catalogue.size() <= data::kServerListMaxRegions);
    for (const data::CatalogueRegion& region : reading.catalogue) {
        Require(!text::IsBlank(region.name) && !text::Contains(region.name, data::kCmKeyMark));
        Require(data::ParseServerList(region.servers).has_value());
        Require(text::Contains(region.cmHost, data::kCmHostSuffix));
    }
    const std::optional<std::string> written = data::ServerListFileBytes(reading.catalogue);
    Require(written.has_value());
    const data::ServerListReading again = data::ReadServerList(*written);
    Require(again.Usable() && again.catalogue == reading.catalogue);

    Require(data::ReplaceRegionValues(input, reading.catalogue) == std::string(input));
    data::Catalogue changed = reading.catalogue;
    for (data::CatalogueRegion& region : changed) {
        region.servers = "10.0.0.1:27017;10.0.0.2:27018";
        region.cmHost = "ext9-hkg1.steamserver.net:443";
    }
    const std::optional<std::string> replaced = data::ReplaceRegionValues(input, changed);
    Require(replaced.has_value());
    const data::ServerListReading changedReading = data::ReadServerList(*replaced);
    Require(replaced->size() > data::kServerListMaxBytes ||
            (changedReading.Usable() && changedReading.catalogue == changed));

    // The refresh's whole edit: every usable file can take it, unless the new bytes pass the
    // size limit; the reading and the Address stay those it was given.
    data::ServerListReading refusal;
    const std::optional<std::string> refreshed = directory::RefreshedFileBytes(
        input, changed, "http://127.0.0.1:1", "2026-04-01 09:05:07 UTC", &refusal);
    if (!refreshed) {
        Require(refusal.problem == data::ServerListProblem::kTooLarge);
        return 0;
    }
    const data::ServerListReading refreshedReading = data::ReadServerList(*refreshed);
    Require(refreshedReading.Usable() && refreshedReading.catalogue == changed);
    Require(directory::AddressSetting(*refreshed) == directory::AddressSetting(input));
    return 0;
}
