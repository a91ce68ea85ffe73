#include "steam/log_read_back.h"

#include <algorithm>
#include <new>

namespace zandrel::steam {
namespace {

// What was read of the logs so far, oldest byte first.
struct Reading {
    std::string bytes;
    bool startsAtLine = true;
    LogPartScan scan;  // of the whole lines of `bytes`
    // The history of `bytes` while they are the first piece read: most reads end there.
    std::optional<ConnectionHistory> history;
};

// `count` bytes of `file` from `start`, and whether they begin a line; fewer where the file
// ends first and `mayEndEarly` (the end of a file that shrank since it was sized). nullopt
// when the read fails or comes short otherwise, or memory runs out.
std::optional<FileTail> ReadPiece(const LogFile& file,
                                  unsigned long long start,
                                  size_t count,
                                  bool mayEndEarly) {
    if (!file.opened || !file.read) {
        return std::nullopt;
    }
    // A piece from inside the file starts one byte early: that byte tells whether its first
    // line is whole.
    const size_t before = start > 0 ? 1 : 0;
    FileTail piece;
    try {
        piece.bytes.resize(count + before);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!file.read(start - before, piece.bytes) ||
        (!mayEndEarly && piece.bytes.size() != count + before)) {
        return std::nullopt;
    }
    piece.startsAtLine = before == 0 || (!piece.bytes.empty() && piece.bytes.front() == '\n');
    piece.bytes.erase(0, std::min(before, piece.bytes.size()));
    piece.fromFileStart = start == 0;
    return piece;
}

// Puts `piece` in front of what was read, and scans the lines that changed: those of the piece
// and the line that it completes. False when memory runs out; `reading` is then as it was.
bool Prepend(Reading& reading, FileTail&& piece, const PingSites& sites) {
    if (reading.bytes.empty()) {
        // The first piece: its history is needed in any case, and tells whether it holds a
        // connection.
        reading.history = ReadConnectionHistory(piece.bytes, piece.startsAtLine, sites);
        reading.scan = {.firstDated = FirstDatedTime(piece.bytes, piece.startsAtLine),
                        .completed = !reading.history->connections.empty()};
        reading.bytes = std::move(piece.bytes);
        reading.startsAtLine = piece.startsAtLine;
        return true;
    }
    try {
        std::string bytes;
        bytes.reserve(piece.bytes.size() + reading.bytes.size());
        bytes.append(piece.bytes).append(reading.bytes);
        // The line that the older bytes began with ends at their first LF.
        const size_t firstEnd = reading.bytes.find('\n');
        const size_t changed =
            firstEnd == std::string::npos ? bytes.size() : piece.bytes.size() + firstEnd + 1;
        const LogPartScan scan =
            ScanLogPart(std::string_view(bytes).substr(0, changed), piece.startsAtLine);
        reading.bytes = std::move(bytes);
        reading.startsAtLine = piece.startsAtLine;
        reading.scan.firstDated = scan.firstDated ? scan.firstDated : reading.scan.firstDated;
        reading.scan.completed = reading.scan.completed || scan.completed;
        reading.history.reset();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool Reaches(const LogPartScan& scan, std::optional<long long> since) {
    return !since || (scan.firstDated && *scan.firstDated <= *since);
}

// How far the read of one file got.
enum class FileRead {
    kUnreadable,  // not even its end could be read
    kWhole,       // read from its start
    kPart,        // only its end: the limit, or a piece that did not read, stopped it
    kEnough,      // what was read holds a connection and reaches back far enough
};

// Reads `file` back from its end into the front of `reading` while what was read is not
// enough, there is more of the file, and the limit allows.
FileRead ReadFileBack(const LogFile& file,
                      Reading& reading,
                      std::optional<long long> since,
                      LogReach reach,
                      const PingSites& sites) {
    if (!file.opened) {
        return FileRead::kUnreadable;
    }
    auto enough = [&] { return reading.scan.completed && Reaches(reading.scan, since); };
    unsigned long long start = file.size;
    size_t read = 0;
    while (start > 0 && read < reach.limit) {
        // The end first, then pieces as long as all read before them.
        const size_t count = static_cast<size_t>(std::min<unsigned long long>(
            {read == 0 ? reach.tail : std::max<size_t>(read, 1), reach.limit - read, start}));
        std::optional<FileTail> piece = ReadPiece(file, start - count, count, read == 0);
        if (piece && read == 0 && !reading.bytes.empty() && !piece->bytes.ends_with('\n')) {
            // An older file's last line, left unended, is not joined to a newer file's first.
            piece->bytes.push_back('\n');
        }
        if (!piece || !Prepend(reading, std::move(*piece), sites)) {
            return read == 0 ? FileRead::kUnreadable : FileRead::kPart;
        }
        start -= count;
        read += count;
        if (enough()) {
            return FileRead::kEnough;
        }
    }
    return start == 0 ? FileRead::kWhole : FileRead::kPart;
}

}  // namespace

std::optional<FileTail> ReadLogTail(const LogFile& file, size_t maxBytes) {
    const size_t count = file.size > maxBytes ? maxBytes : static_cast<size_t>(file.size);
    std::optional<FileTail> tail = ReadPiece(file, file.size - count, count, true);
    if (tail) {
        tail->fromFileStart = count == file.size;
    }
    return tail;
}

SteamLog ReadLogsBack(const LogFile* current,
                      const LogOpener& openPrevious,
                      std::optional<long long> since,
                      LogReach reach,
                      const PingSites& sites) {
    Reading reading;
    FileRead got = FileRead::kWhole;  // a missing current file is read whole, as empty
    if (current != nullptr) {
        got = ReadFileBack(*current, reading, since, reach, sites);
        if (got == FileRead::kUnreadable) {
            return {.access = LogAccess::kUnreadable, .history = {}, .cutShort = false};
        }
    }
    if (got == FileRead::kWhole && openPrevious) {
        if (const std::optional<LogFile> previous = openPrevious()) {
            got = ReadFileBack(*previous, reading, since, reach, sites);
        }
    }
    // Where a file was left unread before what was read, the logs go on further back.
    const bool olderUnknown = got == FileRead::kPart || got == FileRead::kUnreadable;
    return {.access = LogAccess::kRead,
            .history = reading.history
                           ? std::move(*reading.history)
                           : ReadConnectionHistory(reading.bytes, reading.startsAtLine, sites),
            .cutShort = olderUnknown && !Reaches(reading.scan, since)};
}

}  // namespace zandrel::steam
