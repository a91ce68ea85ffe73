#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "data/server_catalogue.h"
#include "ini/ini_document.h"
#include "text/code_page_936.h"

// The catalogues that the status line's tests name sites against: the built-in list, Hong Kong
// and Singapore as a server list file gives them (names in code page 936), two rows of Hong Kong
// that tie, and the readable form of a text.
namespace zandrel::test_support {

// The catalogue of the built-in list.
inline IniDocument BuiltInList() {
    IniDocument catalogue;
    EXPECT_TRUE(catalogue.LoadText(data::kCatalogueText));
    return catalogue;
}

// The catalogue of a server list file's text, written here in UTF-8.
inline IniDocument CatalogueOf(std::string_view utf8) {
    IniDocument catalogue;
    const std::optional<std::string> text = text::Utf8ToCodePage936(utf8);
    EXPECT_TRUE(text.has_value() && catalogue.LoadText(*text));
    return catalogue;
}

inline IniDocument TwoRegions() {
    return CatalogueOf(
        "[Server]\r\n"
        "香港=103.28.54.165:27017;103.28.54.181:27018\r\n"
        "香港_CM=ext1-hkg1.steamserver.net:443\r\n"
        "新加坡=103.10.124.123:27017\r\n"
        "新加坡_CM=ext2-sgp1.steamserver.net:443\r\n");
}

// A user's list where two rows of Hong Kong share the CM host and an address, and each has an
// address of its own: regions that tie.
inline IniDocument TwoHongKongRows() {
    return CatalogueOf(
        "[Server]\r\n"
        "香港=103.28.54.165:27017;103.28.54.170:27017\r\n"
        "香港_CM=ext1-hkg1.steamserver.net:443\r\n"
        "香港备用=103.28.54.181:27017;103.28.54.165:27018\r\n"
        "香港备用_CM=ext1-hkg1.steamserver.net:443\r\n");
}

inline std::string Utf8(std::string_view codePage936) {
    return text::CodePage936ToUtf8(codePage936).value_or("(not code page 936)");
}

}  // namespace zandrel::test_support
