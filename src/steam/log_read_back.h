#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "steam/connection_log.h"

// Reading Steam's two connection logs back from their ends, only as far as the status line
// needs: the last MiB of the current file first; earlier pieces, and then the previous file,
// only while what was read holds no completed connection or does not reach back to a given
// time. The files themselves are the caller's (opened once, read through a callback), so the
// procedure is portable.
namespace zandrel::steam {

// One of Steam's log files, found on disk.
struct LogFile {
    // False for a file that is there but cannot be opened (held without sharing, locked, a
    // link): what it holds is unknown.
    bool opened = false;
    unsigned long long size = 0;  // taken once, when it was opened
    // Fills `bytes` from `offset` of the file, as many bytes as it holds (fewer where the file
    // ends first: `bytes` is cut to what came); false on a read error.
    std::function<bool(unsigned long long offset, std::string& bytes)> read;
};

// The end of a file as read.
struct FileTail {
    std::string bytes;
    bool fromFileStart = false;  // true when `bytes` is the whole file
    // True when `bytes` begins where a line begins: at the start of the file, or right after
    // an LF (the byte before the tail is looked at for that).
    bool startsAtLine = false;
};

// How much of each log file is read: first its last `tail` bytes; where more is needed, pieces
// before them, each as long as all that was read of the file before it, until `limit` bytes of
// the file are read.
struct LogReach {
    size_t tail = kConnectionLogTailBytes;
    size_t limit = kConnectionLogReachBytes;
};

// The last `maxBytes` bytes of `file` (all of it when it is smaller) as sized when it was
// opened, fewer where it has shrunk since, and whether they begin a line (the byte before them
// is read for that). nullopt when `file` is not opened, a read fails, or memory for the bytes
// runs out.
std::optional<FileTail> ReadLogTail(const LogFile& file, size_t maxBytes);

// Opens a log file when it is needed; nullopt when it is not there.
using LogOpener = std::function<std::optional<LogFile>()>;

// What Steam's logs show: ReadConnectionHistory (with `sites`) over the end of `current`
// (nullptr when it is not there) and, where that is read whole and more is needed, over the end of
// the previous file (the part Steam rotated out, older; opened by `openPrevious` only then) put
// before it. An older file's last line left unended is not joined to the newer file's first line.
//
// A file is read back while what was read of the logs holds no completed connection, or, when
// `since` (a text::CalendarSeconds time) is given, while what was read begins after it: its
// first dated line is stamped later, or none is dated. `cutShort` is set when `since` is not
// reached although the logs go on further back: a file beyond the limit, or the previous file
// there but unreadable. What was read of the oldest file there from its start reaches back
// far enough: the logs hold nothing older.
//
// kUnreadable when `current` is there but cannot be opened or its end read: the older file
// does not speak for it. A piece before a file's end that cannot be read ends the reading
// back there.
SteamLog ReadLogsBack(const LogFile* current,
                      const LogOpener& openPrevious,
                      std::optional<long long> since,
                      LogReach reach = {},
                      const PingSites& sites = {});

}  // namespace zandrel::steam
