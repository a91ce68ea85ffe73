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
// there is none or it is blank. Lines end at CR or LF; a UTF-8 mark is skipped; section and
// key are compared exactly; the first Address line counts.
std::string AddressSetting(std::string_view fileBytes);

// "YYYY-MM-DD hh:mm:ss UTC".
std::string UpdatedText(int year, int month, int day, int hour, int minute, int second);

// The bytes of the file after a refresh: the catalogue as data::ServerListFileBytes writes
// it, then an empty line and the [Directory] section with `address` and `updated`. nullopt
// when the server list file reader would not read the catalogue back exactly from them, so
// that a refresh never writes a file the program could not use.
std::optional<std::string> RefreshedFileBytes(const data::Catalogue& catalogue,
                                              std::string_view address,
                                              std::string_view updated);

}  // namespace zandrel::directory
