#pragma once

#include <string>
#include <string_view>

// The line rewrite of a Steam client configuration file, as a pure transform of bytes: the
// text is cut into lines at LF (stepping over two-byte characters, so the second byte of a
// character is never taken for an LF), and each line is replaced or copied:
//   1. a line that contains "CM" (with its quotation marks) becomes the server-list line;
//   2. otherwise a line that contains the CM host suffix becomes the host line;
//   3. otherwise the line is copied as read (a CR at its end included), followed by LF.
// Zero bytes are ordinary bytes of their line.
namespace zandrel::steam {

// The key that marks the server-list line, quotation marks included.
inline constexpr std::string_view kCmKey = "\"CM\"";

// Four TABs, "CM", two TABs, the server list in quotation marks, LF.
std::string ServerListLine(std::string_view servers);

// Five TABs, the CM host without quotation marks, LF.
std::string HostLine(std::string_view cmHost);

// The new content of a configuration file whose current content is `config`. An empty
// `cmHostSuffix` matches no line. An empty `config` gives the empty text; a last line without
// LF gains one; an LF at the very end gives no further empty line.
std::string RewriteConfigText(std::string_view config,
                              std::string_view servers,
                              std::string_view cmHost,
                              std::string_view cmHostSuffix);

}  // namespace zandrel::steam
