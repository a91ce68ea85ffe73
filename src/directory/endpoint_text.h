#pragma once

#include <string_view>

// Checks for the endpoint texts that the program takes from outside (Steam's directory): the
// only shapes that may reach the server list file and, through it, Steam's configuration.
namespace zandrel::directory {

// True for "a.b.c.d:port" as a server list file takes it (data::ParseServerEndpoint): four
// decimal numbers 0-255 and a port 1-65535, none with leading zeros; no path, no second
// colon, no blanks.
bool IsIpv4Endpoint(std::string_view text);

// True for "<name>.steamserver.net:port" in lower case: one or more labels of a-z, 0-9 and
// inner hyphens (1-63 characters each), the whole host at most 253 characters, then the
// port as for IsIpv4Endpoint. Lower case only, because Steam's configuration rewrite finds
// the host lines by the exact text ".steamserver.net:".
bool IsCmHostEndpoint(std::string_view text);

// The port of an endpoint that passed one of the checks above.
int EndpointPort(std::string_view endpoint);

}  // namespace zandrel::directory
