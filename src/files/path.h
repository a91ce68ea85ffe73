#pragma once

#include <string>
#include <string_view>

// File system paths as the system's own file functions take them: UTF-16 on Windows, where
// every file call of the program is a wide ("W") one, and bytes on POSIX. A path that comes
// from Windows (the program's own path, a registry value, a listed file name) stays in this
// form from end to end, so no code page ever has to round-trip it.
namespace zandrel::files {

#ifdef _WIN32
using PathChar = wchar_t;
#else
using PathChar = char;
#endif
using Path = std::basic_string<PathChar>;
using PathView = std::basic_string_view<PathChar>;

// The path of `ascii`, which holds ASCII characters only (file names and separators that the
// program itself spells).
inline Path AsciiPath(std::string_view ascii) {
    Path path;
    path.reserve(ascii.size());
    for (const char c : ascii) {
        path.push_back(static_cast<PathChar>(static_cast<unsigned char>(c)));
    }
    return path;
}

// The file `asciiName` in the folder of `path`: `path` up to its last backslash, a backslash
// and the name ("\\" and the name when `path` has no backslash). The backslash is found as the
// unit it is: no unit of another character has its value in UTF-16 (nor a byte in UTF-8).
inline Path FileBeside(PathView path, std::string_view asciiName) {
    const size_t lastBackslash = path.rfind(PathChar('\\'));
    Path beside(lastBackslash == PathView::npos ? PathView() : path.substr(0, lastBackslash));
    beside.push_back(PathChar('\\'));
    return beside.append(AsciiPath(asciiName));
}

// True when `path` holds nothing but ASCII spaces and full-width spaces.
inline bool IsBlankPath(PathView path) {
    for (size_t pos = 0; pos < path.size(); ++pos) {
        if (path[pos] == ' ') {
            continue;
        }
#ifdef _WIN32
        if (path[pos] == L'\u3000') {
            continue;
        }
#else
        // The full-width space of code page 936 bytes.
        if (path.substr(pos, 2) == "\xA1\xA1") {
            ++pos;
            continue;
        }
#endif
        return false;
    }
    return true;
}

}  // namespace zandrel::files
