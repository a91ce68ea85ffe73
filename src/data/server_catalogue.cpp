#include "data/server_catalogue.h"

#include <utility>

#include "text/byte_text.h"

namespace zandrel::data {

using namespace std::string_view_literals;

// The region names are code page 936 bytes, written as escapes so that no compiler setting
// can re-encode them; the comment above each region gives its name.
const std::string_view kCatalogueText =
    "[Server]\r\n"
    // 江苏无锡联通
    "\xBD\xAD\xCB\xD5\xCE\xDE\xCE\xFD\xC1\xAA\xCD\xA8"
    "=203.80.149.67:27017;203.80.149.67:27018;203.80.149.67:27019"
    ";203.80.149.68:27017;203.80.149.68:27018;203.80.149.68:27019"
    ";203.80.149.104:27017;203.80.149.104:27018;203.80.149.104:27019\r\n"
    "\xBD\xAD\xCB\xD5\xCE\xDE\xCE\xFD\xC1\xAA\xCD\xA8"
    "_CM=cm1-cu-sha2.steamserver.net:443\r\n"
    "\r\n"
    // 江苏无锡电信
    "\xBD\xAD\xCB\xD5\xCE\xDE\xCE\xFD\xB5\xE7\xD0\xC5"
    "=180.101.192.199:27017;180.101.192.199:27018;180.101.192.199:27019"
    ";180.101.192.200:27017;180.101.192.200:27018;180.101.192.200:27019"
    ";121.46.225.11:27017;121.46.225.11:27018;121.46.225.11:27019\r\n"
    "\xBD\xAD\xCB\xD5\xCE\xDE\xCE\xFD\xB5\xE7\xD0\xC5"
    "_CM=cm1-ct-sha2.steamserver.net:443\r\n"
    "\r\n"
    // 香港
    "\xCF\xE3\xB8\xDB"
    "=103.28.54.165:27017;103.28.54.165:27018;103.28.54.165:27019"
    ";103.28.54.181:27017;103.28.54.181:27018;103.28.54.181:27019\r\n"
    "\xCF\xE3\xB8\xDB"
    "_CM=ext1-hkg1.steamserver.net:443\r\n"
    "\r\n"
    // 新加坡
    "\xD0\xC2\xBC\xD3\xC6\xC2"
    "=103.10.124.123:27017;103.10.124.123:27018;103.10.124.123:27019"
    ";103.10.124.124:27017;103.10.124.124:27018;103.10.124.124:27019"
    ";103.10.124.125:27017;103.10.124.125:27018;103.10.124.125:27019\r\n"
    "\xD0\xC2\xBC\xD3\xC6\xC2"
    "_CM=ext2-sgp1.steamserver.net:443\r\n"
    "\r\n"
    // 日本东京
    "\xC8\xD5\xB1\xBE\xB6\xAB\xBE\xA9"
    "=45.121.184.20:27017;45.121.184.20:27018;45.121.184.20:27019"
    ";45.121.184.21:27017;45.121.184.21:27018;45.121.184.21:27019\r\n"
    "\xC8\xD5\xB1\xBE\xB6\xAB\xBE\xA9"
    "_CM=ext1-tyo3.steamserver.net:443\r\n"
    "\r\n"
    // 澳大利亚悉尼
    "\xB0\xC4\xB4\xF3\xC0\xFB\xD1\xC7\xCF\xA4\xC4\xE1"
    "=103.10.125.24:27017;103.10.125.24:27018;103.10.125.24:27019"
    ";103.10.125.42:27017;103.10.125.42:27019\r\n"
    "\xB0\xC4\xB4\xF3\xC0\xFB\xD1\xC7\xCF\xA4\xC4\xE1"
    "_CM=ext1-syd1.steamserver.net:443\r\n"
    "\r\n"
    // 美国洛杉矶
    "\xC3\xC0\xB9\xFA\xC2\xE5\xC9\xBC\xED\xB6"
    "=162.254.195.44:27017;162.254.195.44:27018;162.254.195.44:27019"
    ";162.254.195.45:27017;162.254.195.45:27018;162.254.195.45:27019"
    ";162.254.195.46:27017;162.254.195.46:27018;162.254.195.46:27019"
    ";162.254.195.47:27017;162.254.195.47:27018;162.254.195.47:27019"
    ";162.254.195.66:27017;162.254.195.66:27018;162.254.195.66:27019"
    ";162.254.195.71:27017;162.254.195.71:27018;162.254.195.71:27019"
    ";162.254.194.36:27017;162.254.194.36:27018;162.254.194.36:27019"
    ";162.254.194.52:27017;162.254.194.52:27018;162.254.194.52:27019\r\n"
    "\xC3\xC0\xB9\xFA\xC2\xE5\xC9\xBC\xED\xB6"
    "_CM=ext1-lax1.steamserver.net:443\r\n"
    "\r\n"
    // 美国西雅图
    "\xC3\xC0\xB9\xFA\xCE\xF7\xD1\xC5\xCD\xBC"
    "=205.196.6.134:27017;205.196.6.134:27018;205.196.6.134:27019"
    ";205.196.6.148:27017;205.196.6.148:27018;205.196.6.148:27019\r\n"
    "\xC3\xC0\xB9\xFA\xCE\xF7\xD1\xC5\xCD\xBC"
    "_CM=ext1-sea1.steamserver.net:443\r\n"
    "\r\n"
    // 美国达拉斯
    "\xC3\xC0\xB9\xFA\xB4\xEF\xC0\xAD\xCB\xB9"
    "=155.133.253.34:27017;155.133.253.34:27018;155.133.253.34:27019"
    ";155.133.253.50:27017;155.133.253.50:27018;155.133.253.50:27019\r\n"
    "\xC3\xC0\xB9\xFA\xB4\xEF\xC0\xAD\xCB\xB9"
    "_CM=ext2-dfw1.steamserver.net:443\r\n"
    "\r\n"
    // 美国阿什本
    "\xC3\xC0\xB9\xFA\xB0\xA2\xCA\xB2\xB1\xBE"
    "=162.254.192.100:27018"
    ";162.254.192.101:27018"
    ";162.254.192.108:27018;162.254.192.108:27019\r\n"
    "\xC3\xC0\xB9\xFA\xB0\xA2\xCA\xB2\xB1\xBE"
    "_CM=ext1-iad1.steamserver.net:443\r\n"
    "\r\n"
    // 德国法兰克福
    "\xB5\xC2\xB9\xFA\xB7\xA8\xC0\xBC\xBF\xCB\xB8\xA3"
    "=162.254.197.38:27017;162.254.197.38:27018;162.254.197.38:27019"
    ";162.254.197.39:27017;162.254.197.39:27018;162.254.197.39:27019"
    ";162.254.197.54:27017;162.254.197.54:27018;162.254.197.54:27019\r\n"
    "\xB5\xC2\xB9\xFA\xB7\xA8\xC0\xBC\xBF\xCB\xB8\xA3"
    "_CM=ext1-fra1.steamserver.net:443\r\n"
    "\r\n"
    // 瑞典斯德哥尔摩
    "\xC8\xF0\xB5\xE4\xCB\xB9\xB5\xC2\xB8\xE7\xB6\xFB\xC4\xA6"
    "=162.254.198.44:27017;162.254.198.44:27018;162.254.198.44:27019"
    ";162.254.198.46:27017;162.254.198.46:27018;162.254.198.46:27019"
    ";162.254.198.104:27017;162.254.198.104:27018;162.254.198.104:27019"
    ";155.133.252.39:27017;155.133.252.39:27018;155.133.252.39:27019\r\n"
    "\xC8\xF0\xB5\xE4\xCB\xB9\xB5\xC2\xB8\xE7\xB6\xFB\xC4\xA6"
    "_CM=ext1-sto1.steamserver.net:443\r\n"
    "\r\n"
    // 卢森堡
    "\xC2\xAC\xC9\xAD\xB1\xA4"
    "=146.66.152.10:27017;146.66.152.10:27018;146.66.152.10:27019"
    ";146.66.152.11:27017;146.66.152.11:27018;146.66.152.11:27019\r\n"
    "\xC2\xAC\xC9\xAD\xB1\xA4"
    "_CM=ext1-lux1.steamserver.net:443\r\n"
    "\r\n"
    // 荷兰阿姆斯特丹
    "\xBA\xC9\xC0\xBC\xB0\xA2\xC4\xB7\xCB\xB9\xCC\xD8\xB5\xA4"
    "=155.133.248.38:27017;155.133.248.38:27018;155.133.248.38:27019"
    ";155.133.248.39:27017;155.133.248.39:27018;155.133.248.39:27019"
    ";155.133.248.52:27017;155.133.248.52:27018;155.133.248.52:27019"
    ";155.133.248.53:27017;155.133.248.53:27018;155.133.248.53:27019\r\n"
    "\xBA\xC9\xC0\xBC\xB0\xA2\xC4\xB7\xCB\xB9\xCC\xD8\xB5\xA4"
    "_CM=ext1-ams1.steamserver.net:443\r\n"
    "\r\n"
    // 英国伦敦
    "\xD3\xA2\xB9\xFA\xC2\xD7\xB6\xD8"
    "=162.254.196.67:27017;162.254.196.67:27018;162.254.196.67:27019"
    ";162.254.196.68:27017;162.254.196.68:27018;162.254.196.68:27019"
    ";162.254.196.83:27017;162.254.196.83:27018;162.254.196.83:27019"
    ";162.254.196.84:27017;162.254.196.84:27018;162.254.196.84:27019\r\n"
    "\xD3\xA2\xB9\xFA\xC2\xD7\xB6\xD8"
    "_CM=ext1-lhr1.steamserver.net:443\r\n"
    "\r\n"
    // 奥地利维也纳
    "\xB0\xC2\xB5\xD8\xC0\xFB\xCE\xAC\xD2\xB2\xC4\xC9"
    "=146.66.155.38:27017;146.66.155.38:27018;146.66.155.38:27019"
    ";146.66.155.54:27017;146.66.155.54:27018;146.66.155.54:27019\r\n"
    "\xB0\xC2\xB5\xD8\xC0\xFB\xCE\xAC\xD2\xB2\xC4\xC9"
    "_CM=ext1-vie1.steamserver.net:443\r\n"
    "\r\n"
    // 波兰华沙
    "\xB2\xA8\xC0\xBC\xBB\xAA\xC9\xB3"
    "=155.133.230.34:27017;155.133.230.34:27018;155.133.230.34:27019"
    ";155.133.230.50:27017;155.133.230.50:27018;155.133.230.50:27019\r\n"
    "\xB2\xA8\xC0\xBC\xBB\xAA\xC9\xB3"
    "_CM=ext1-waw1.steamserver.net:443\r\n"
    "\r\n"
    // 西班牙马德里
    "\xCE\xF7\xB0\xE0\xD1\xC0\xC2\xED\xB5\xC2\xC0\xEF"
    "=155.133.246.35:27019\r\n"
    "\xCE\xF7\xB0\xE0\xD1\xC0\xC2\xED\xB5\xC2\xC0\xEF"
    "_CM=ext1-mad1.steamserver.net:443"sv;

std::vector<std::string> RegionNames(const IniDocument& catalogue) {
    std::vector<std::string> keys;
    catalogue.KeyNames(kServerSection, keys);
    std::vector<std::string> names;
    for (std::string& key : keys) {
        if (!text::Contains(key, kCmKeyMark)) {
            names.push_back(std::move(key));
        }
    }
    return names;
}

std::string RegionServers(const IniDocument& catalogue, std::string_view region) {
    return catalogue.GetValue(kServerSection, region);
}

std::string RegionCmHost(const IniDocument& catalogue, std::string_view region) {
    return catalogue.GetValue(kServerSection, std::string(region).append(kCmKeyMark));
}

}  // namespace zandrel::data
