#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/path.h"

// "Steam_servers.ini" beside the program: a server catalogue that users can correct without a
// new build. Its layout is that of the built-in catalogue text: section [Server], a key per
// region whose value is its "address:port;address:port..." list, and "<region>_CM" with the
// region's CM host. It may be UTF-8 (with or without a byte-order mark) or code page 936.
namespace zandrel::data {

inline constexpr std::string_view kServerListFileName = "Steam_servers.ini";

// Bounds that keep one measuring round small (one socket per address, all at once) and the
// file a list rather than a data dump.
inline constexpr size_t kServerListMaxBytes = 64 * 1024;
inline constexpr size_t kServerListMaxRegions = 64;
inline constexpr size_t kServerListMaxAddressesPerRegion = 32;

// One region of a catalogue: its name (code page 936, exactly as the list shows it), its
// server list and its CM host.
struct CatalogueRegion {
    std::string name;
    std::string servers;
    std::string cmHost;

    friend bool operator==(const CatalogueRegion&, const CatalogueRegion&) = default;
};
using Catalogue = std::vector<CatalogueRegion>;

// Why a server list file cannot be used.
enum class ServerListProblem {
    kNone,
    kUnreadable,        // the file exists but cannot be read
    kTooLarge,          // more than kServerListMaxBytes bytes
    kUtf16,             // saved as UTF-16 (a UTF-16 byte-order mark)
    kBadText,           // a line that is neither UTF-8 nor code page 936, or a character
                        // of UTF-8 that code page 936 has no code for
    kNoRegion,          // no region with both a server list and a CM host
    kBadServer,         // a server-list entry that is not IPv4:port with a port 1-65535
    kBadCmHost,         // a CM host that is not <host>.steamserver.net:<port 1-65535>
    kTooManyRegions,    // more than kServerListMaxRegions regions
    kTooManyAddresses,  // a region with more than kServerListMaxAddressesPerRegion addresses
};

// The result of reading a server list file: the catalogue when the file is usable, otherwise
// the problem, the line it is on (from 1; 0 when it concerns the whole file) and the text it
// is about (code page 936, at most kDetailMaxBytes bytes, cut at a character boundary).
struct ServerListReading {
    static constexpr size_t kDetailMaxBytes = 48;

    Catalogue catalogue;
    ServerListProblem problem = ServerListProblem::kNone;
    int line = 0;
    std::string detail;

    [[nodiscard]] bool Usable() const { return problem == ServerListProblem::kNone; }
};

// One line of a server list file as ReadServerList walks it: the one grammar of the file,
// so that whatever reads or edits a part of it (the [Directory] settings too) sees the same
// lines, sections, keys and values at the same places.
struct ServerListLine {
    std::string_view text;  // the line's bytes in the file, without its end
    std::string_view end;   // CR LF, CR, LF, or empty for a last line without one
    // The section the line stands in; for a header, the one it starts (code page 936).
    std::string section;
    bool header = false;   // the trimmed line begins with "["
    bool keyLine = false;  // not a header; holds "=" after a non-blank key
    // False for a line of a UTF-8 file that has no code page 936 form: its section name (of a
    // header, its text from its first non-blank byte, which names no section the program
    // reads), key and value are then its UTF-8 bytes, split at the first "=".
    bool converted = true;
    std::string key;    // code page 936: the trimmed line before its first "=" (untrimmed)
    std::string value;  // code page 936: the trimmed line after that "=" (untrimmed)
    std::string_view valueBytes;  // where `value` stands in the file's bytes
    // valueBytes without the blanks at its ends; for a blank value, the empty place at the
    // end of the line's text.
    std::string_view trimmedValue;
};

// The lines of a server list file: a UTF-8 mark is skipped; without one, well-formed UTF-8 is
// read as UTF-8 and anything else as code page 936. A line ends at CR LF, a lone CR or a lone
// LF; each is read in code page 936 by the rules of the INI document: trimmed (blanks and the
// full-width blank); a line beginning with "[" is a header whose section is the trimmed line
// without its first and its last byte; else the first "=" (searched character by character)
// splits key and value.
struct ServerListWalk {
    bool utf8 = false;
    std::vector<ServerListLine> lines;
};
ServerListWalk WalkServerList(std::string_view bytes);

// The file's path for the executable at `executablePath`: its folder followed by
// "\Steam_servers.ini".
files::Path ServerListPath(files::PathView executablePath);

// Reads the bytes of a server list file. Lines end at CR or LF and are read by the rules of
// the INI document (trimmed; "[...]" starts a section; the first "=" splits key and value; a
// repeated key keeps its first place and its last value). In section Server, a key ending
// with "_CM" gives the CM host of the region before it, a key holding no "_CM" is a region
// with its server list, other keys and sections are ignored. Every such value is checked as
// its line is read. The catalogue holds, in the order of their server-list lines, the
// regions that have both values; a region with only one of them is left out.
ServerListReading ReadServerList(std::string_view bytes);

// `bytes`, a file that ReadServerList reads as usable, with the values of its regions
// replaced in place by those of `catalogue`: the file's catalogue (the same names in the same
// order) with new values. For each region only the value of its server-list line and of its
// CM line in force (of a repeated key, the last line) changes; the keys, the blanks after a
// value, the line ends and every other byte stay, and so does the file's encoding (the
// values are ASCII, the same bytes in UTF-8 and in code page 936). nullopt when the file is
// not usable, the names differ from the file's, or a value is not printable ASCII; then
// `refusal`, when given, tells why: the file's own problem, kNoRegion for other names, or
// kBadServer / kBadCmHost with the value as its detail.
std::optional<std::string> ReplaceRegionValues(std::string_view bytes,
                                               const Catalogue& catalogue,
                                               ServerListReading* refusal = nullptr);

// The catalogue in the layout of the built-in catalogue text (code page 936): "[Server]",
// then for each region its server line, its CM line and an empty line except after the last;
// CR LF between lines and none after the last. ReadServerList reads it back as `catalogue`.
std::string ServerListText(const Catalogue& catalogue);

// The bytes that the program writes to the file: ServerListText as UTF-8 with a byte-order
// mark, so that Notepad shows the region names on any system and saves them back unchanged.
// nullopt when a name is not code page 936 text.
std::optional<std::string> ServerListFileBytes(const Catalogue& catalogue);

// The built-in catalogue as regions, in catalogue order.
Catalogue BuiltInCatalogue();

}  // namespace zandrel::data
