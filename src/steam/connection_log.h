#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Steam's own connection log (<SteamPath>\logs\connection_log.txt): where the client last
// connected. The log is outside input, so only lines of a strict grammar are used and only
// their checked parts are handed out. Portable.
namespace zandrel::steam {

// The last connection that the log shows completed.
struct LoggedConnection {
    // The endpoint of the Connect() line that the completion answers, as written: a CM host
    // "<labels>.steamserver.net:<port>" or "a.b.c.d:<port>". Empty when no such line came
    // before the completion (after the previous one) with the same transport.
    std::string endpoint;
    // The address of the ConnectionCompleted() line, "a.b.c.d:<port>".
    std::string address;
    // "WebSocket", "TCP" or "UDP".
    std::string transport;
    // The completion line's stamp as written: "YYYY-MM-DD hh:mm:ss", "hh:mm:ss", or empty for
    // a line without one.
    std::string stamp;
    // True when a sign-in (a line in the state "Logged On", or a logon response 'OK')
    // followed the completion before the next connection attempt.
    bool signedIn = false;

    friend bool operator==(const LoggedConnection&, const LoggedConnection&) = default;
};

// Where the attempt of a connection took its servers from, as the last answer of Steam's
// directory before its Connect() line tells.
enum class ServerSource {
    kUnknown,     // no directory line in that attempt (older clients, a cut log)
    kDirectory,   // "GetCMListForConnect -- got ...": the directory answered
    kCachedList,  // "GetCMListForConnect -- web API call failed (status = <n>)": the cached
                  // list of config.vdf
};

// One completed connection and what followed it before the next one completed.
struct ConnectionRecord {
    LoggedConnection connection;
    // True when a "ConnectionDisconnected(...)" line with the connection's address followed.
    bool disconnected = false;
    // The last directory outcome before the Connect() line that the completion answers, after
    // the attempt before it (the Connect() or completion before that line).
    ServerSource source = ServerSource::kUnknown;

    friend bool operator==(const ConnectionRecord&, const ConnectionRecord&) = default;
};

// Steam's own measure of a CM over WebSocket, the figure it ranks its candidates by.
struct SteamPing {
    unsigned milliseconds = 0;  // rounded to whole milliseconds
    long long time = 0;         // when it was measured (text::CalendarSeconds)

    friend bool operator==(const SteamPing&, const SteamPing&) = default;
};

// The sites whose pings a read keeps: `count` of them, and which of them (an index below
// `count`) a CM host endpoint "<host>:<port>" of a ping line belongs to, or nullopt for none.
struct PingSites {
    size_t count = 0;
    std::function<std::optional<size_t>(std::string_view endpoint)> siteOf;
};

// What a log shows of Steam's connections.
struct ConnectionHistory {
    std::vector<ConnectionRecord> connections;  // every completed connection, oldest first
    // The stamp as written ("" for a line without one) of a
    // "RecvMsgClientLoggedOff('Logged In Elsewhere')" line when that is the last sign-in state
    // after the last completed connection (no sign-in and no other log-off after it); else
    // nullopt.
    std::optional<std::string> loggedInElsewhere;
    // Per site of the PingSites of the read, the newest dated ping of a host of that site;
    // empty for a read without sites.
    std::vector<std::optional<SteamPing>> pings = {};

    friend bool operator==(const ConnectionHistory&, const ConnectionHistory&) = default;
};

// How far the reading of a Steam installation's log got.
enum class LogAccess {
    kNoSteamPath,  // the registry names no Steam folder
    kUnreadable,   // the current log exists but could not be opened or read
    kRead,         // the logs were read (a missing file reads as empty)
};

// What the logs of a Steam installation show.
struct SteamLog {
    LogAccess access = LogAccess::kRead;
    ConnectionHistory history;  // empty unless `access` is kRead
    // True when the logs were read back to a time and what was read does not reach it: it
    // begins with lines stamped after that time (or with none dated), and the logs went on
    // further back than the most that is read. What they showed since that time is unknown.
    bool cutShort = false;
};

// What is read first of the end of each log file: 1 MiB holds many runs of Steam.
inline constexpr size_t kConnectionLogTailBytes = size_t{1} << 20;
// The most that is read of each log file when its end does not reach back far enough: Steam
// rotates its log long before it is that large.
inline constexpr size_t kConnectionLogReachBytes = size_t{16} << 20;

// What a part of a log shows for the question whether to read further back.
struct LogPartScan {
    // The time (text::CalendarSeconds) of the part's first line with a dated stamp.
    std::optional<long long> firstDated;
    bool completed = false;  // a line of the part is a completed connection
};

// The last completed connection in `tail`, the end of a log file. `startsAtLine` is true when
// `tail` begins where a line begins: at the start of the file, or right after an LF; when it is
// false, `tail` begins inside a line, and its first line (up to its first LF) is a piece and is
// skipped. Lines end with LF (a CR before it is dropped); a last line without an LF is still
// being written and is skipped. nullopt when no line of `tail` is a completed connection.
//
// A line is "[<stamp>] [<state>, <n>, <n>] [U:1:<account>] <event>" (or "[A:1:<n>:<n>]" for an
// anonymous session) where each bracketed part may be missing; the stamp is "YYYY-MM-DD hh:mm:ss"
// or "hh:mm:ss", its date a day of the calendar in 1970 or later and its time of hours 0-23,
// minutes and seconds 0-59. Events used: "Connect() starting connection (<quality>, <endpoint>,
// <transport>)", "ConnectionCompleted() (<a.b.c.d:port>, <transport>)" with or without a following
// " local address (...)" (never handed out), and the sign-in lines. Every other line, and
// every line with anything out of its grammar, is skipped.
std::optional<LoggedConnection> FindLastConnection(std::string_view tail, bool startsAtLine);

// Every completed connection of `tail` (read as FindLastConnection reads it), each with
// whether a "ConnectionDisconnected('<reason>') : '<reason>' (<a.b.c.d:port>, <transport>)"
// line of its address followed before the next completion, where its attempt took its servers
// from ("GetCMListForConnect -- got <n> <...>" or "GetCMListForConnect -- web API call failed
// (status = <n>)"), and whether the last sign-in state after the last one is
// "RecvMsgClientLoggedOff('Logged In Elsewhere')". A sign-in line or a
// "RecvMsgClientLoggedOff('<other reason>')" after that line ends that state.
//
// And for each of `sites`, the newest of the pings whose host `sites` puts there:
// "PingWebSocketCM() (<host:port>) results: <ms>ms + load <n>", measured at its stamp, and
// "Existing WebSocket ping data (<host:port>) results: <ms>ms + load <n> (<s> seconds ago)",
// measured <s> seconds before its stamp (<ms> and <n> with or without a fraction). Lines
// without a dated stamp, with an address for a host, or a failure ("... failed talking to
// cm (...)") are no pings; of two measured at the same time the later line is kept.
ConnectionHistory ReadConnectionHistory(std::string_view tail,
                                        bool startsAtLine,
                                        const PingSites& sites = {});

// What the lines of `part` (read as FindLastConnection reads a tail) show of their time and
// whether one of them is a completed connection.
LogPartScan ScanLogPart(std::string_view part, bool startsAtLine);

// LogPartScan::firstDated of `part` alone, read only as far as that line.
std::optional<long long> FirstDatedTime(std::string_view part, bool startsAtLine);

}  // namespace zandrel::steam
