#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/server_list_file.h"

// The [Directory] section of the server list file: where Steam's directory is asked
// (Address) and when the last refresh succeeded (Updated, UTC).
namespace zandrel::directory {

inline constexpr std::string_view kDirectorySection = "Directory";
inline constexpr std::string_view kAddressKey = "Address";
inline constexpr std::string_view kUpdatedKey = "Updated";

// The Address of the file's [Directory] section, trimmed, or kDefaultDirectoryAddress when
// there is none or it is blank. Lines end at CR or LF; a UTF-8 mark is skipped; a trimmed
// "[...]" line starts a section; section and trimmed key are compared exactly; the first
// Address line counts.
std::string AddressSetting(std::string_view fileBytes);

// "YYYY-MM-DD hh:mm:ss UTC".
std::string UpdatedText(int year, int month, int day, int hour, int minute, int second);

// The bytes of the file after a refresh. `fileBytes` is the file as the refresh found it
// (usable, so never empty) or empty when there is none; `catalogue` is the file's catalogue
// (or the one that a new file starts from) with the refreshed values.
// - An existing file changes in place and nowhere else: the values of its regions
//   (data::ReplaceRegionValues), and the values of Address and Updated in the [Directory]
//   section: the first line of each key there, or a new "Key=value" line after the last key
//   line of the first [Directory] section (after its header when it has none), or, with no
//   such section, an empty line (unless the last line is blank), "[Directory]" and both keys
//   after the last line. New lines end as the file's first line ends (CR LF when none does),
//   and a file whose last line has no end still has none.
// - A new file is the catalogue as data::ServerListFileBytes writes it, then CR LF, an empty
//   line, "[Directory]", "Address=<address>" and "Updated=<updated>", each ended by CR LF.
// nullopt when `address` or `updated` is not printable ASCII, when the file's regions are not
// those of `catalogue`, or when the server list file reader would not read `catalogue` and
// `address` back exactly from the result, so that a refresh never writes a file the program
// could not use.
std::optional<std::string> RefreshedFileBytes(std::string_view fileBytes,
                                              const data::Catalogue& catalogue,
                                              std::string_view address,
                                              std::string_view updated);

}  // namespace zandrel::directory
