/*
 * Parses INI text into an ordered list of entries and a separate list of section names, searches
 * them linearly, and writes them back as text. LoadFile and LoadText only cut their input into
 * lines; ReadLine interprets a line and stores its pair through SetValue, so loading merges into
 * what is already there. Lookups, loading and ToText call Pump between steps, which may run
 * outside code in the middle of a loop. Methods that change the document therefore test Pumping
 * first, which keeps the references and iterators of an outer walk valid.
 */
#include "ini/ini_document.h"

#include <optional>

#include "files/whole_file.h"
#include "text/byte_text.h"

namespace zandrel {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

// Counts one more for as long as it lives. A count, not a flag: a pump may dispatch a
// handler that walks the same document and pumps again.
class DepthScope {
  public:
    explicit DepthScope(int& counter) : depth(counter) { ++depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
    // Runs during stack unwinding too, so a pump that throws does not leave the document refusing
    // changes.
    ~DepthScope() { --depth; }

  private:
    int& depth;
};

}  // namespace

IniDocument::IniDocument(EventPump eventPump) : pump(eventPump) {}

IniDocument::IniDocument(const IniDocument& other) = default;

IniDocument::~IniDocument() {
    // The members are still alive here, which the save needs: it walks them in ToText and runs the
    // pump on the way.
    if (!boundPath.empty()) {
        (void)SaveFile(boundPath);
    }
}

void IniDocument::Pump() const {
    if (pump == nullptr) {
        return;
    }
    const DepthScope inPump(pumpDepth);
    pump();
}

bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    if (Pumping() || text::IsBlank(key) || text::IsBlank(section)) {
        return false;
    }
    // An entry of the section proves that its name is listed already, so one walk both looks for
    // the pair and decides whether the name must be added.
    bool sectionSeen = false;
    for (IniEntry& entry : entries) {
        if (entry.section == section) {
            sectionSeen = true;
            if (entry.key == key) {
                entry.value.assign(value);
                return true;
            }
        }
        Pump();
    }
    // Stored exactly as passed: the trimming above only decided blankness.
    entries.push_back(IniEntry{std::string(section), std::string(key), std::string(value)});
    if (!sectionSeen) {
        sectionNames.emplace_back(section);
    }
    return true;
}

std::string IniDocument::GetValue(std::string_view section, std::string_view key) const {
    if (text::IsBlank(key) || text::IsBlank(section)) {
        return {};
    }
    for (const IniEntry& entry : entries) {
        if (entry.section == section && entry.key == key) {
            return entry.value;
        }
        Pump();
    }
    return {};
}

bool IniDocument::Remove(std::string_view section, std::string_view key, bool keyOnly) {
    if (Pumping() || text::IsBlank(section)) {
        return false;
    }
    // Walked from the back so that erasing never skips an entry.
    for (size_t i = entries.size(); i-- > 0;) {
        const IniEntry& entry = entries[i];
        if (entry.section == section && (!keyOnly || entry.key == key)) {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (!keyOnly) {
        // A name can be listed twice: removing the last key with keyOnly keeps the name, and the
        // next SetValue finds no entry of the section and adds it again. So the walk goes on after
        // a match.
        for (size_t i = sectionNames.size(); i-- > 0;) {
            if (sectionNames[i] == section) {
                sectionNames.erase(sectionNames.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    return true;
}

bool IniDocument::Clear() {
    if (Pumping()) {
        return false;
    }
    entries.clear();
    sectionNames.clear();
    return true;
}

bool IniDocument::ReplaceWith(const IniDocument& other) {
    if (Pumping()) {
        return false;
    }
    if (&other != this) {
        entries = other.entries;
        sectionNames = other.sectionNames;
        // From here on this document, too, saves to that path when it is destroyed.
        boundPath = other.boundPath;
    }
    return true;
}

int IniDocument::SectionCount() const {
    return static_cast<int>(sectionNames.size());
}

int IniDocument::EntryCount(std::string_view section, bool inSection) const {
    if (!inSection) {
        return static_cast<int>(entries.size());
    }
    int count = 0;
    for (const IniEntry& entry : entries) {
        if (entry.section == section) {
            ++count;
        }
        Pump();
    }
    return count;
}

int IniDocument::SectionNames(std::vector<std::string>& names) const {
    names = sectionNames;
    return static_cast<int>(names.size());
}

int IniDocument::KeyNames(std::string_view section, std::vector<std::string>& keys) const {
    keys.clear();
    for (const IniEntry& entry : entries) {
        if (entry.section == section) {
            keys.push_back(entry.key);
        }
        Pump();
    }
    return static_cast<int>(keys.size());
}

// `currentSection` belongs to the caller and carries the last header from line to line. Pairs
// before the first header have an empty section, which SetValue refuses, so they are dropped.
void IniDocument::ReadLine(std::string_view line, std::string& currentSection) {
    if (text::IsBlank(line)) {
        return;
    }
    const std::string_view trimmed = text::Trim(line);
    if (trimmed.front() == '[') {
        // The first and the last byte go, whatever the last one is: "[Steam" gives "Stea".
        currentSection.assign(trimmed.size() >= 2 ? trimmed.substr(1, trimmed.size() - 2)
                                                  : std::string_view());
        // The name is not listed yet: SetValue does that with the first pair, so a header without
        // pairs leaves no trace.
        return;
    }
    // Only the ends of the line were trimmed, so spaces around the sign stay: "a = b=c" gives the
    // key "a " and the value " b=c".
    const size_t equals = text::Find(trimmed, "=");
    if (equals == text::npos) {
        return;
    }
    (void)SetValue(currentSection, trimmed.substr(0, equals), trimmed.substr(equals + 1));
}

bool IniDocument::LoadText(std::string_view textForm) {
    if (Pumping() || textForm.empty()) {
        return false;
    }
    std::string currentSection;
    size_t start = 0;
    for (;;) {
        // Unlike in LoadFile, a lone CR or LF does not end a line: "a=1", LF, "b=2" is one line,
        // and all that follows the first "=" becomes the value of "a".
        const size_t cut = text::Find(textForm, kLineBreak, start);
        if (cut == text::npos) {
            // The rest is the last piece; a CR LF at the very end leaves no piece after it.
            if (start < textForm.size()) {
                ReadLine(textForm.substr(start), currentSection);
                Pump();
            }
            return true;
        }
        ReadLine(textForm.substr(start, cut - start), currentSection);
        Pump();
        start = cut + kLineBreak.size();
    }
}

bool IniDocument::LoadFile(files::PathView path, bool rememberPath) {
    if (Pumping()) {
        return false;
    }
    // Bound before the path is checked: an empty path clears an earlier binding, and the
    // destructor then saves nothing.
    if (rememberPath) {
        boundPath.assign(path);
    }
    if (files::IsBlankPath(path)) {
        return false;
    }
    // Read in full before the first line is merged, so a failed read leaves entries and names as
    // they were. `content` also owns the bytes that the line views below point into.
    const std::optional<std::string> content = files::ReadWholeFile(path);
    if (!content) {
        return false;
    }
    const std::string_view bytes = *content;
    std::string currentSection;
    size_t pos = 0;
    // Lines end at CR or LF; an LF right after the end byte is consumed with it, so CR LF and
    // LF LF both end one line. An empty file is one empty line.
    do {
        size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') {
            ++end;
        }
        ReadLine(bytes.substr(pos, end - pos), currentSection);
        // For "a=1", CR, LF, "b=2" `end` is 3, and `pos` goes from 3 over 4 to 5, the start of
        // "b=2".
        pos = end;
        if (pos < bytes.size()) {
            ++pos;
            if (pos < bytes.size() && bytes[pos] == '\n') {
                ++pos;
            }
        }
        Pump();
    } while (pos < bytes.size());
    return true;
}

bool IniDocument::SaveFile(files::PathView path) const {
    if (files::IsBlankPath(path)) {
        return false;
    }
    // The text is complete before the file is touched. Saving changes nothing in the document, so
    // it is not refused while the pump runs.
    return files::ReplaceFileSafely(path, ToText());
}

std::string IniDocument::ToText() const {
    std::string result;
    std::vector<std::string> keys;
    // Entries are grouped by section here, even when they were stored interleaved: A/x, B/y, A/z
    // comes out as x and z under [A], then y under [B].
    for (const std::string& section : sectionNames) {
        result.append("[").append(section).append("]").append(kLineBreak);
        KeyNames(section, keys);
        for (const std::string& key : keys) {
            // SetValue never stores a section and key twice, so the first match that GetValue
            // finds is the entry this key came from.
            result.append(key).append("=").append(GetValue(section, key)).append(kLineBreak);
            Pump();
        }
        result.append(kLineBreak);
        Pump();
    }
    return result;
}

}  // namespace zandrel
