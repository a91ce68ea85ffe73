#include "directory/directory_settings.h"

#include <cstdio>

#include "directory/directory_address.h"
#include "text/byte_text.h"

namespace zandrel::directory {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

std::string AddressSetting(std::string_view fileBytes) {
    if (fileBytes.starts_with(kUtf8Mark)) {
        fileBytes.remove_prefix(kUtf8Mark.size());
    }
    std::string_view section;
    while (!fileBytes.empty()) {
        const size_t end = fileBytes.find_first_of("\r\n");
        const std::string_view line = text::Trim(fileBytes.substr(0, end));
        fileBytes.remove_prefix(end == std::string_view::npos ? fileBytes.size() : end + 1);
        if (line.starts_with('[') && line.ends_with(']')) {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const size_t equals = line.find('=');
        if (section == kDirectorySection && equals != std::string_view::npos &&
            text::Trim(line.substr(0, equals)) == kAddressKey) {
            const std::string_view value = text::Trim(line.substr(equals + 1));
            if (!value.empty()) {
                return std::string(value);
            }
            break;
        }
    }
    return std::string(kDefaultDirectoryAddress);
}

std::string UpdatedText(int year, int month, int day, int hour, int minute, int second) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d UTC", year, month, day, hour,
                  minute, second);
    return text;
}

std::optional<std::string> RefreshedFileBytes(const data::Catalogue& catalogue,
                                              std::string_view address,
                                              std::string_view updated) {
    std::optional<std::string> bytes = data::ServerListFileBytes(catalogue);
    if (!bytes) {
        return std::nullopt;
    }
    *bytes += "\r\n\r\n[";
    *bytes += kDirectorySection;
    *bytes += "]\r\n";
    *bytes += kAddressKey;
    *bytes += '=';
    *bytes += address;
    *bytes += "\r\n";
    *bytes += kUpdatedKey;
    *bytes += '=';
    *bytes += updated;
    *bytes += "\r\n";
    const data::ServerListReading reading = data::ReadServerList(*bytes);
    if (!reading.Usable() || reading.catalogue != catalogue ||
        AddressSetting(*bytes) != text::Trim(address)) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace zandrel::directory
