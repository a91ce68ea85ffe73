#include "steam/connection_log.h"

#include <array>
#include <string>

#include "data/server_endpoint.h"
#include "text/calendar_time.h"

namespace zandrel::steam {
namespace {

constexpr std::string_view kConnectStart = "Connect() starting connection (";
constexpr std::string_view kCompletedStart = "ConnectionCompleted() (";
constexpr std::string_view kLocalAddressStart = " local address (";
constexpr std::string_view kLogOnResponseStart = "RecvMsgClientLogOnResponse() : [U:1:";
constexpr std::string_view kLogOnResponseOk = "] 'OK'";
constexpr std::string_view kAccountStart = "U:1:";
constexpr std::string_view kAnonymousStart = "A:1:";
constexpr std::string_view kDisconnectedStart = "ConnectionDisconnected('";
constexpr std::string_view kReasonsBetween = "') : '";
constexpr std::string_view kLoggedOffStart = "RecvMsgClientLoggedOff('";
constexpr std::string_view kLoggedOffEnd = "')";
constexpr std::string_view kLoggedInElsewhere = "Logged In Elsewhere";
constexpr std::string_view kLoggedOnState = "Logged On";
constexpr std::string_view kCmDomain = ".steamserver.net";
constexpr std::string_view kDirectoryAnswered = "GetCMListForConnect -- got ";
constexpr std::string_view kDirectoryFailedStart =
    "GetCMListForConnect -- web API call failed (status = ";
constexpr std::string_view kPingStart = "PingWebSocketCM() (";
constexpr std::string_view kCachedPingStart = "Existing WebSocket ping data (";
constexpr std::string_view kPingResults = ") results: ";
constexpr std::string_view kPingLoad = "ms + load ";
constexpr std::string_view kCachedPingAgoStart = " (";
constexpr std::string_view kCachedPingAgoEnd = " seconds ago)";
constexpr std::array<std::string_view, 3> kTransports = {"WebSocket", "TCP", "UDP"};

// Longest parts that the grammar takes: far beyond anything Steam writes, so that a hostile
// line is refused early.
constexpr size_t kMaxHostLength = 253;
constexpr size_t kMaxLabelLength = 63;
constexpr size_t kMaxWordLength = 32;
constexpr size_t kMaxNumberLength = 10;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool AllDigits(std::string_view text, size_t maxLength) {
    if (text.empty() || text.size() > maxLength) {
        return false;
    }
    for (char c : text) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

// The two-digit number at `at` of `text` when it lies in [low, high].
bool TwoDigitsIn(std::string_view text, size_t at, int low, int high) {
    if (!IsDigit(text[at]) || !IsDigit(text[at + 1])) {
        return false;
    }
    const int value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return value >= low && value <= high;
}

// "hh:mm:ss" with hours 0-23 and minutes and seconds 0-59.
bool IsTime(std::string_view text) {
    return text.size() == 8 && text[2] == ':' && text[5] == ':' && TwoDigitsIn(text, 0, 0, 23) &&
           TwoDigitsIn(text, 3, 0, 59) && TwoDigitsIn(text, 6, 0, 59);
}

// The days of `month` (1-12) in `year` of the Gregorian calendar.
int DaysInMonth(int year, int month) {
    constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[static_cast<size_t>(month - 1)];
}

// "YYYY-MM-DD": a day of the calendar in 1970 or later (Steam's stamps come from a clock that
// counts from the start of 1970).
bool IsDate(std::string_view text) {
    if (text.size() != 10 || !AllDigits(text.substr(0, 4), 4) || text[4] != '-' ||
        !TwoDigitsIn(text, 5, 1, 12) || text[7] != '-' || !TwoDigitsIn(text, 8, 1, 31)) {
        return false;
    }
    int year = 0;
    for (char c : text.substr(0, 4)) {
        year = year * 10 + (c - '0');
    }
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int day = (text[8] - '0') * 10 + (text[9] - '0');
    return year >= 1970 && day <= DaysInMonth(year, month);
}

// "YYYY-MM-DD hh:mm:ss" or "hh:mm:ss".
bool IsStamp(std::string_view text) {
    if (text.size() == 8) {
        return IsTime(text);
    }
    return text.size() == 19 && IsDate(text.substr(0, 10)) && text[10] == ' ' &&
           IsTime(text.substr(11));
}

// "<state>, <n>, <n>": a state of letters and single inner blanks, two numbers.
bool IsStatePart(std::string_view text, std::string_view& state) {
    const size_t comma = text.find(", ");
    if (comma == std::string_view::npos) {
        return false;
    }
    const std::string_view name = text.substr(0, comma);
    if (name.empty() || name.size() > kMaxWordLength || !IsLetter(name.front()) ||
        !IsLetter(name.back())) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        if (!IsLetter(name[i]) && !(name[i] == ' ' && IsLetter(name[i + 1]))) {
            return false;
        }
    }
    const std::string_view numbers = text.substr(comma + 2);
    const size_t second = numbers.find(", ");
    if (second == std::string_view::npos ||
        !AllDigits(numbers.substr(0, second), kMaxNumberLength) ||
        !AllDigits(numbers.substr(second + 2), kMaxNumberLength)) {
        return false;
    }
    state = name;
    return true;
}

// "U:1:<n>" (an account) or "A:1:<n>:<n>" (an anonymous session).
bool IsAccount(std::string_view text) {
    if (text.substr(0, kAccountStart.size()) == kAccountStart) {
        return AllDigits(text.substr(kAccountStart.size()), kMaxNumberLength);
    }
    if (text.substr(0, kAnonymousStart.size()) != kAnonymousStart) {
        return false;
    }
    text.remove_prefix(kAnonymousStart.size());
    const size_t colon = text.find(':');
    return colon != std::string_view::npos && AllDigits(text.substr(0, colon), kMaxNumberLength) &&
           AllDigits(text.substr(colon + 1), kMaxNumberLength);
}

// One line split into its parts; the event is the rest after the bracketed parts.
struct LogLine {
    std::string_view stamp;
    std::string_view state;
    std::string_view event;
};

// The bracketed part at the front of `rest` ("[...]" and one blank, or the end of the line),
// or nullopt when `rest` does not start with one.
std::optional<std::string_view> TakeBracket(std::string_view& rest) {
    if (rest.empty() || rest.front() != '[') {
        return std::nullopt;
    }
    const size_t close = rest.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view inside = rest.substr(1, close - 1);
    std::string_view after = rest.substr(close + 1);
    if (!after.empty()) {
        if (after.front() != ' ') {
            return std::nullopt;
        }
        after.remove_prefix(1);
    }
    rest = after;
    return inside;
}

LogLine SplitLine(std::string_view line) {
    LogLine parts;
    std::string_view rest = line;
    std::string_view probe = rest;
    if (std::optional<std::string_view> inside = TakeBracket(probe); inside && IsStamp(*inside)) {
        parts.stamp = *inside;
        rest = probe;
    }
    probe = rest;
    if (std::optional<std::string_view> inside = TakeBracket(probe);
        inside && IsStatePart(*inside, parts.state)) {
        rest = probe;
    }
    probe = rest;
    if (std::optional<std::string_view> inside = TakeBracket(probe); inside && IsAccount(*inside)) {
        rest = probe;
    }
    parts.event = rest;
    return parts;
}

bool IsHostLabel(std::string_view label) {
    if (label.empty() || label.size() > kMaxLabelLength || label.front() == '-' ||
        label.back() == '-') {
        return false;
    }
    for (char c : label) {
        if (!IsLetter(c) && !IsDigit(c) && c != '-') {
            return false;
        }
    }
    return true;
}

// True for "a.b.c.d:port" as a server list takes it.
bool IsAddressEndpoint(std::string_view text) {
    return data::ParseServerEndpoint(text).has_value();
}

// True for "<labels>.steamserver.net:<port>": labels of letters, digits and inner hyphens.
bool IsHostEndpoint(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon > kMaxHostLength) {
        return false;
    }
    std::string_view host = text.substr(0, colon);
    if (host.size() <= kCmDomain.size() ||
        host.substr(host.size() - kCmDomain.size()) != kCmDomain) {
        return false;
    }
    // The port by the rule of a server-list entry.
    if (!IsAddressEndpoint(std::string("0.0.0.0").append(text.substr(colon)))) {
        return false;
    }
    host.remove_suffix(kCmDomain.size());
    for (;;) {
        const size_t dot = host.find('.');
        if (!IsHostLabel(host.substr(0, dot))) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        host.remove_prefix(dot + 1);
    }
}

bool IsTransport(std::string_view text) {
    for (std::string_view transport : kTransports) {
        if (text == transport) {
            return true;
        }
    }
    return false;
}

// The inside of "<start>...)" at the front of `event`, and what follows the ")".
bool TakeParenthesis(std::string_view event,
                     std::string_view start,
                     std::string_view& inside,
                     std::string_view& after) {
    if (event.substr(0, start.size()) != start) {
        return false;
    }
    event.remove_prefix(start.size());
    const size_t close = event.find(')');
    if (close == std::string_view::npos) {
        return false;
    }
    inside = event.substr(0, close);
    after = event.substr(close + 1);
    return true;
}

struct Attempt {
    std::string_view endpoint;
    std::string_view transport;
    ServerSource source = ServerSource::kUnknown;  // of a Connect() line
};

// "Connect() starting connection (<quality>, <endpoint>, <transport>)".
std::optional<Attempt> ConnectAttempt(std::string_view event) {
    std::string_view inside;
    std::string_view after;
    if (!TakeParenthesis(event, kConnectStart, inside, after) || !after.empty()) {
        return std::nullopt;
    }
    const size_t first = inside.find(", ");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view quality = inside.substr(0, first);
    if (quality.empty() || quality.size() > kMaxWordLength) {
        return std::nullopt;
    }
    for (char c : quality) {
        if (!IsLetter(c) && !IsDigit(c)) {
            return std::nullopt;
        }
    }
    const std::string_view rest = inside.substr(first + 2);
    const size_t second = rest.find(", ");
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const Attempt attempt{rest.substr(0, second), rest.substr(second + 2)};
    if ((!IsAddressEndpoint(attempt.endpoint) && !IsHostEndpoint(attempt.endpoint)) ||
        !IsTransport(attempt.transport)) {
        return std::nullopt;
    }
    return attempt;
}

// "ConnectionCompleted() (<a.b.c.d:port>, <transport>)", then nothing or the user's own
// address in " local address (...)", which is only skipped.
std::optional<Attempt> Completion(std::string_view event) {
    std::string_view inside;
    std::string_view after;
    if (!TakeParenthesis(event, kCompletedStart, inside, after)) {
        return std::nullopt;
    }
    if (!after.empty() &&
        (after.substr(0, kLocalAddressStart.size()) != kLocalAddressStart || after.back() != ')')) {
        return std::nullopt;
    }
    const size_t comma = inside.find(", ");
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const Attempt completion{inside.substr(0, comma), inside.substr(comma + 2)};
    if (!IsAddressEndpoint(completion.endpoint) || !IsTransport(completion.transport)) {
        return std::nullopt;
    }
    return completion;
}

// A line in the state "Logged On", or "RecvMsgClientLogOnResponse() : [U:1:<id>] 'OK'".
bool IsSignIn(const LogLine& line) {
    if (line.state == kLoggedOnState) {
        return true;
    }
    std::string_view event = line.event;
    if (event.substr(0, kLogOnResponseStart.size()) != kLogOnResponseStart ||
        event.size() < kLogOnResponseStart.size() + kLogOnResponseOk.size() ||
        event.substr(event.size() - kLogOnResponseOk.size()) != kLogOnResponseOk) {
        return false;
    }
    event.remove_prefix(kLogOnResponseStart.size());
    event.remove_suffix(kLogOnResponseOk.size());
    return AllDigits(event, kMaxNumberLength);
}

// A reason of a disconnection or log-off: letters, digits and single inner blanks.
bool IsReason(std::string_view reason) {
    if (reason.empty() || reason.size() > kMaxWordLength || reason.front() == ' ' ||
        reason.back() == ' ') {
        return false;
    }
    for (size_t i = 0; i < reason.size(); ++i) {
        const char c = reason[i];
        if (!IsLetter(c) && !IsDigit(c) && !(c == ' ' && reason[i + 1] != ' ')) {
            return false;
        }
    }
    return true;
}

// "RecvMsgClientLoggedOff('<reason>')": the reason.
std::optional<std::string_view> LoggedOffReason(std::string_view event) {
    if (!event.starts_with(kLoggedOffStart) || !event.ends_with(kLoggedOffEnd)) {
        return std::nullopt;
    }
    event.remove_prefix(kLoggedOffStart.size());
    event.remove_suffix(kLoggedOffEnd.size());
    if (!IsReason(event)) {
        return std::nullopt;
    }
    return event;
}

// "ConnectionDisconnected('<reason>') : '<reason>' (<a.b.c.d:port>, <transport>)": the
// address and transport of the connection lost.
std::optional<Attempt> Disconnection(std::string_view event) {
    if (!event.starts_with(kDisconnectedStart)) {
        return std::nullopt;
    }
    event.remove_prefix(kDisconnectedStart.size());
    const size_t between = event.find(kReasonsBetween);
    if (between == std::string_view::npos || !IsReason(event.substr(0, between))) {
        return std::nullopt;
    }
    event.remove_prefix(between + kReasonsBetween.size());
    const size_t open = event.find("' (");
    if (open == std::string_view::npos || !IsReason(event.substr(0, open)) || event.back() != ')') {
        return std::nullopt;
    }
    const std::string_view inside = event.substr(open + 3, event.size() - open - 4);
    const size_t comma = inside.find(", ");
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const Attempt lost{inside.substr(0, comma), inside.substr(comma + 2)};
    if (!IsAddressEndpoint(lost.endpoint) || !IsTransport(lost.transport)) {
        return std::nullopt;
    }
    return lost;
}

// "GetCMListForConnect -- got <n> ..." (the directory answered with its CMs) or
// "GetCMListForConnect -- web API call failed (status = <n>)"; kUnknown for any other line.
ServerSource DirectoryOutcome(std::string_view event) {
    if (event.starts_with(kDirectoryAnswered)) {
        event.remove_prefix(kDirectoryAnswered.size());
        const size_t blank = event.find(' ');
        return blank != std::string_view::npos &&
                       AllDigits(event.substr(0, blank), kMaxNumberLength)
                   ? ServerSource::kDirectory
                   : ServerSource::kUnknown;
    }
    if (event.starts_with(kDirectoryFailedStart) && event.ends_with(')')) {
        event.remove_prefix(kDirectoryFailedStart.size());
        event.remove_suffix(1);
        return AllDigits(event, kMaxNumberLength) ? ServerSource::kCachedList
                                                  : ServerSource::kUnknown;
    }
    return ServerSource::kUnknown;
}

// "<digits>" or "<digits>.<digits>", at most kMaxNumberLength digits on either side.
bool IsDecimal(std::string_view text) {
    const size_t point = text.find('.');
    return AllDigits(text.substr(0, point), kMaxNumberLength) &&
           (point == std::string_view::npos || AllDigits(text.substr(point + 1), kMaxNumberLength));
}

// A decimal (IsDecimal) rounded to a whole number, halves up; nullopt beyond 9 digits.
std::optional<unsigned> Rounded(std::string_view decimal) {
    const std::string_view whole = decimal.substr(0, decimal.find('.'));
    if (whole.size() > 9) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : whole) {
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    const bool up = whole.size() + 1 < decimal.size() && decimal[whole.size() + 1] >= '5';
    return up ? value + 1 : value;
}

struct PingResult {
    std::string_view endpoint;
    unsigned milliseconds = 0;
    long long secondsAgo = 0;
};

// "PingWebSocketCM() (<host:port>) results: <ms>ms + load <n>", or with `cached`
// "Existing WebSocket ping data (<host:port>) results: <ms>ms + load <n> (<s> seconds ago)".
std::optional<PingResult> Ping(std::string_view event, bool cached) {
    const std::string_view start = cached ? kCachedPingStart : kPingStart;
    if (!event.starts_with(start)) {
        return std::nullopt;
    }
    event.remove_prefix(start.size());
    const size_t close = event.find(kPingResults);
    if (close == std::string_view::npos || !IsHostEndpoint(event.substr(0, close))) {
        return std::nullopt;
    }
    PingResult result{.endpoint = event.substr(0, close)};
    event.remove_prefix(close + kPingResults.size());
    const size_t unit = event.find(kPingLoad);
    const std::optional<unsigned> milliseconds =
        unit != std::string_view::npos && IsDecimal(event.substr(0, unit))
            ? Rounded(event.substr(0, unit))
            : std::nullopt;
    if (!milliseconds) {
        return std::nullopt;
    }
    result.milliseconds = *milliseconds;
    event.remove_prefix(unit + kPingLoad.size());
    if (cached) {
        const size_t ago = event.find(kCachedPingAgoStart);
        if (ago == std::string_view::npos || !event.ends_with(kCachedPingAgoEnd)) {
            return std::nullopt;
        }
        const std::string_view seconds = event.substr(
            ago + kCachedPingAgoStart.size(),
            event.size() - ago - kCachedPingAgoStart.size() - kCachedPingAgoEnd.size());
        if (!AllDigits(seconds, kMaxNumberLength)) {
            return std::nullopt;
        }
        for (char c : seconds) {
            result.secondsAgo = result.secondsAgo * 10 + (c - '0');
        }
        event = event.substr(0, ago);
    }
    if (!IsDecimal(event)) {
        return std::nullopt;
    }
    return result;
}

// Keeps the ping of `line` when it is dated, of a host of one of `sites`, and not older than
// the one kept for that site.
void KeepPing(const LogLine& line, const PingSites& sites, ConnectionHistory& history) {
    if (sites.count == 0 || !sites.siteOf) {
        return;
    }
    std::optional<PingResult> ping = Ping(line.event, false);
    if (!ping) {
        ping = Ping(line.event, true);
    }
    const std::optional<long long> stamp = ping ? text::CalendarSeconds(line.stamp) : std::nullopt;
    if (!stamp || *stamp < ping->secondsAgo) {
        return;
    }
    const std::optional<size_t> site = sites.siteOf(ping->endpoint);
    if (!site || *site >= history.pings.size()) {
        return;
    }
    std::optional<SteamPing>& kept = history.pings[*site];
    const long long measured = *stamp - ping->secondsAgo;
    if (!kept || measured >= kept->time) {
        kept = SteamPing{.milliseconds = ping->milliseconds, .time = measured};
    }
}

// Calls `take` with the parts of every whole line of `tail` until it returns false: a first
// line that is a piece (when `tail` does not start a line) and a last one without its LF are
// left out, and a CR before the LF is dropped.
template <typename Take>
void ForEachLine(std::string_view tail, bool startsAtLine, Take take) {
    if (!startsAtLine) {
        const size_t firstEnd = tail.find('\n');
        tail = firstEnd == std::string_view::npos ? std::string_view() : tail.substr(firstEnd + 1);
    }
    for (size_t end = tail.find('\n'); end != std::string_view::npos; end = tail.find('\n')) {
        std::string_view line = tail.substr(0, end);
        tail.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!take(SplitLine(line))) {
            return;
        }
    }
}

}  // namespace

std::optional<LoggedConnection> FindLastConnection(std::string_view tail, bool startsAtLine) {
    ConnectionHistory history = ReadConnectionHistory(tail, startsAtLine);
    if (history.connections.empty()) {
        return std::nullopt;
    }
    return std::move(history.connections.back().connection);
}

ConnectionHistory ReadConnectionHistory(std::string_view tail,
                                        bool startsAtLine,
                                        const PingSites& sites) {
    ConnectionHistory history;
    history.pings.resize(sites.count);
    std::optional<Attempt> pending;  // the latest Connect() since the latest completion
    bool awaitingSignIn = false;     // no connection attempt since the last one completed
    // The last directory outcome since the latest Connect() or completion.
    ServerSource outcome = ServerSource::kUnknown;
    ForEachLine(tail, startsAtLine, [&](const LogLine& parts) {
        KeepPing(parts, sites, history);
        if (const ServerSource said = DirectoryOutcome(parts.event);
            said != ServerSource::kUnknown) {
            outcome = said;
        } else if (std::optional<Attempt> attempt = ConnectAttempt(parts.event)) {
            pending = attempt;
            pending->source = outcome;
            outcome = ServerSource::kUnknown;
            awaitingSignIn = false;
        } else if (std::optional<Attempt> completion = Completion(parts.event)) {
            ConnectionRecord& record = history.connections.emplace_back();
            LoggedConnection& made = record.connection;
            if (pending && pending->transport == completion->transport) {
                made.endpoint = pending->endpoint;
                record.source = pending->source;
            }
            outcome = ServerSource::kUnknown;
            made.address = completion->endpoint;
            made.transport = completion->transport;
            made.stamp = parts.stamp;
            pending.reset();
            awaitingSignIn = true;
            history.loggedInElsewhere.reset();
        } else if (history.connections.empty()) {
            return true;
        } else if (std::optional<std::string_view> reason = LoggedOffReason(parts.event)) {
            // Checked before the sign-in: the log-off line itself is written in "Logged On".
            if (*reason == kLoggedInElsewhere) {
                history.loggedInElsewhere = std::string(parts.stamp);
            } else {
                history.loggedInElsewhere.reset();
            }
        } else if (std::optional<Attempt> lost = Disconnection(parts.event)) {
            ConnectionRecord& last = history.connections.back();
            if (lost->endpoint == last.connection.address) {
                last.disconnected = true;
            }
        } else if (IsSignIn(parts)) {
            if (awaitingSignIn) {
                history.connections.back().connection.signedIn = true;
            }
            history.loggedInElsewhere.reset();
        }
        return true;
    });
    return history;
}

LogPartScan ScanLogPart(std::string_view part, bool startsAtLine) {
    LogPartScan scan;
    ForEachLine(part, startsAtLine, [&](const LogLine& parts) {
        if (!scan.firstDated) {
            scan.firstDated = text::CalendarSeconds(parts.stamp);
        }
        scan.completed = scan.completed || Completion(parts.event).has_value();
        return true;
    });
    return scan;
}

std::optional<long long> FirstDatedTime(std::string_view part, bool startsAtLine) {
    std::optional<long long> first;
    ForEachLine(part, startsAtLine, [&](const LogLine& parts) {
        first = text::CalendarSeconds(parts.stamp);
        return !first.has_value();
    });
    return first;
}

}  // namespace zandrel::steam
