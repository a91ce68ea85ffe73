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
// there is none or it is blank. The file's lines, sections and keys are those of
// data::WalkServerList; the key is trimmed and compared exactly; the first Address line of a
// [Directory] section counts.
std::string AddressSetting(std::string_view fileBytes);

// "YYYY-MM-DD hh:mm:ss UTC".
std::string UpdatedText(int year, int month, int day, int hour, int minute, int second);

// The bytes of the file after a refresh. `fileBytes` is the file as the refresh found it at
// its end (usable, so never empty) or empty when there is none; `catalogue` is the file's
// catalogue (or the one that a new file starts from) with the refreshed values.
// - An existing file changes in place and nowhere else: the values of its regions
//   (data::ReplaceRegionValues) and the value of Updated in the [Directory] section: the
//   first line of the key there, or a new "Updated=<updated>" line after the last key line of
//   the first [Directory] section (after its header when it has none), or, with no such
//   section, an empty line (unless the last line is blank), "[Directory]" and the key after
//   the last line. Lines and sections are those of data::WalkServerList. New lines end as
//   the file's first line ends (CR LF when none does), and a file whose last line has no end
//   still has none. Address stays as the file has it; `address` is not used.
// - A new file is the catalogue as data::ServerListFileBytes writes it, then CR LF, an empty
//   line, "[Directory]", "Address=<address>" and "Updated=<updated>", each ended by CR LF.
// nullopt when `updated` (or, for a new file, `address`) is not printable ASCII or is blank,
// when the file's regions are not those of `catalogue`, or when the server list file reader
// would not read `catalogue` and the Address back exactly from the result, so that a refresh
// never writes a file the program could not use. Then `refusal`, when given, tells why: the
// problem of the result as the reader would see it (a value the file cannot hold, a file
// over its size limit, too many addresses), or the problem ReplaceRegionValues gave; kBadText
// for anything else.
std::optional<std::string> RefreshedFileBytes(std::string_view fileBytes,
                                              const data::Catalogue& catalogue,
                                              std::string_view address,
                                              std::string_view updated,
                                              data::ServerListReading* refusal = nullptr);

}  // namespace zandrel::directory
