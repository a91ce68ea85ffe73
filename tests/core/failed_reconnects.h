#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Lines of Steam's connection log that make a log long without a connection in them: the
// client's reconnects after a drop, one after the other.
namespace zandrel::test_support {

// "StartAutoReconnect()" lines stamped `stamp` ("YYYY-MM-DD hh:mm:ss"), at least `bytes` long.
inline std::string FailedReconnects(std::string_view stamp, size_t bytes) {
    std::string lines;
    while (lines.size() < bytes) {
        lines += "[" + std::string(stamp) +
                 "] [Logged Off, 0, 0] [U:1:1] StartAutoReconnect() will start in 11.0 seconds "
                 "(attempt 1)\r\n";
    }
    return lines;
}

}  // namespace zandrel::test_support
