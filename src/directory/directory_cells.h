#pragma once

#include <string>
#include <string_view>

// Which question to ask Steam's directory for a region: the region's datacenter code, taken
// from its CM host, and the cell id Steam gives that datacenter.
namespace zandrel::directory {

// The datacenter code of a CM host: the part after the last hyphen of its first label, in
// ASCII lower case ("ext1-hkg1.steamserver.net:443" gives "hkg1"). Empty when the first
// label has no hyphen or nothing after it.
std::string RegionCode(std::string_view cmHost);

// The query of GetCMListForConnect for a datacenter code: "cellid=<id>" with Steam's cell id
// for the code, plus "&realm=steamchina" for the Steam China sites. Empty for a code with no
// known cell: the directory then answers for the asker's own location.
std::string DirectoryQueryFor(std::string_view code);

}  // namespace zandrel::directory
