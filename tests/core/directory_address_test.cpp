#include "directory/directory_address.h"

#include <gtest/gtest.h>

#include <string>

namespace zandrel::directory {
namespace {

TEST(ParseDirectoryAddress, TakesAServerAndAFolder) {
    struct Case {
        const char* text;
        bool secure;
        const char* host;
        int port;
        const char* basePath;
    };
    const Case cases[] = {
        {"https://api.steampowered.com", true, "api.steampowered.com", 443, ""},
        {"HTTPS://api.steampowered.com/", true, "api.steampowered.com", 443, ""},
        {"  http://127.0.0.9:8080  ", false, "127.0.0.9", 8080, ""},
        {"http://mirror.example/steam/api//", false, "mirror.example", 80, "/steam/api"},
        {"https://m-1.example:65535/a", true, "m-1.example", 65535, "/a"},
    };
    for (const Case& c : cases) {
        std::optional<DirectoryAddress> address = ParseDirectoryAddress(c.text);
        ASSERT_TRUE(address) << c.text;
        EXPECT_EQ(address->secure, c.secure) << c.text;
        EXPECT_EQ(address->host, c.host) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
        EXPECT_EQ(address->basePath, c.basePath) << c.text;
    }
}

TEST(ParseDirectoryAddress, RefusesEverythingElse) {
    const char* refused[] = {
        "",
        "api.steampowered.com",
        "ftp://api.steampowered.com",
        "file:///C:/Windows",
        "https://",
        "https://user:secret@api.steampowered.com",
        "https://api.steampowered.com:0",
        "https://api.steampowered.com:70000",
        "https://api.steampowered.com:",
        "https://api.steampowered.com:44a",
        "https://[::1]:443",
        "https://api.steampowered.com/a b",
        "https://api.steampowered.com/?x=1",
        "https://api.steampowered.com/#x",
        "https://api.steampowered.com/%2e%2e",
        "https://api.steampowered.com\\evil",
        "https://-a.example",
        "https://\xCF\xE3\xB8\xDB.example",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(ParseDirectoryAddress(text)) << text;
    }
}

TEST(RequestPath, IsTheCallUnderTheFolderWithTheQuery) {
    DirectoryAddress plain = *ParseDirectoryAddress("https://api.steampowered.com");
    EXPECT_EQ(RequestPath(plain, "cellid=33"),
              "/ISteamDirectory/GetCMListForConnect/v1/?cellid=33");
    EXPECT_EQ(RequestPath(plain, ""), "/ISteamDirectory/GetCMListForConnect/v1/");
    DirectoryAddress mirror = *ParseDirectoryAddress("http://m.example/steam/");
    EXPECT_EQ(RequestPath(mirror, "cellid=47&realm=steamchina"),
              "/steam/ISteamDirectory/GetCMListForConnect/v1/?cellid=47&realm=steamchina");
}

}  // namespace
}  // namespace zandrel::directory
