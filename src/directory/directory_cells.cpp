#include "directory/directory_cells.h"

#include <cstddef>

#include "text/byte_text.h"

namespace zandrel::directory {

namespace {

struct Cell {
    std::string_view code;
    std::string_view query;
};

// Steam's cell ids of the catalogue's datacenters (the client's CellMap.vdf). Both Wuxi
// regions ask for the Shanghai cell of Steam China.
constexpr Cell kCells[] = {
    {"sha2", "cellid=47&realm=steamchina"},
    {"hkg1", "cellid=33"},
    {"sgp1", "cellid=35"},
    {"tyo3", "cellid=32"},
    {"syd1", "cellid=52"},
    {"lax1", "cellid=64"},
    {"sea1", "cellid=31"},
    {"dfw1", "cellid=65"},
    {"iad1", "cellid=63"},
    {"fra1", "cellid=5"},
    {"sto1", "cellid=66"},
    {"lux1", "cellid=129"},
    {"ams1", "cellid=15"},
    {"lhr1", "cellid=4"},
    {"vie1", "cellid=92"},
    {"waw1", "cellid=38"},
    {"mad1", "cellid=40"},
};

}  // namespace

std::string RegionCode(std::string_view cmHost) {
    std::string_view label = cmHost.substr(0, cmHost.find_first_of(".:"));
    size_t hyphen = label.rfind('-');
    if (hyphen == std::string_view::npos) {
        return {};
    }
    return text::AsciiLower(label.substr(hyphen + 1));
}

std::string DirectoryQueryFor(std::string_view code) {
    for (const Cell& cell : kCells) {
        if (cell.code == code) {
            return std::string(cell.query);
        }
    }
    return {};
}

}  // namespace zandrel::directory
