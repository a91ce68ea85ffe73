#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/path.h"
#include "ini/event_pump.h"

namespace zandrel {

// One stored pair of an IniDocument.
struct IniEntry {
    std::string section;
    std::string key;
    std::string value;
};

// An INI-style document in memory: the ordered (section, key, value) entries and the ordered
// section names. Sections and keys are compared byte for byte and case-sensitively; every text
// handed out is a copy. Long walks call the event pump given at construction, so a window
// stays alive while a document is loaded or searched. Code run by the pump cannot change the
// document under walk: while its pump runs, every change is refused (false, nothing changed).
class IniDocument {
  public:
    explicit IniDocument(EventPump pump = nullptr);
    // A copy of everything, the pump included.
    IniDocument(const IniDocument& other);
    // Assignment would take over the other document's pump; ReplaceWith keeps this one's.
    IniDocument& operator=(const IniDocument& other) = delete;
    // Saves to the bound path first when there is one (the result is ignored).
    ~IniDocument();

    // Stores one pair: replaces the value of the entry with this section and key, or appends a
    // new entry (and the section's name when the section has no entry yet). False, and no
    // change, when the section or the key is blank (and, as every change, while the pump runs).
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);

    // The value of the first entry with this section and key; empty when there is none or
    // when the section or key is blank.
    [[nodiscard]] std::string GetValue(std::string_view section, std::string_view key) const;

    // keyOnly: removes every entry of section+key and keeps the section name listed.
    // Otherwise: removes every entry of the section and every copy of its name.
    // False for a blank section.
    bool Remove(std::string_view section, std::string_view key, bool keyOnly);

    // Empties entries and section names; the bound path stays. False, and no change, only
    // while the pump runs.
    bool Clear();

    // Takes the entries, section names and bound path of `other`; this document's pump stays.
    // False, and no change, only while this document's pump runs.
    bool ReplaceWith(const IniDocument& other);

    [[nodiscard]] int SectionCount() const;
    // inSection false: all entries (section not looked at); true: the entries of `section`.
    [[nodiscard]] int EntryCount(std::string_view section, bool inSection) const;
    // Replaces `names` by the section names, in order; returns their number.
    int SectionNames(std::vector<std::string>& names) const;
    // Replaces `keys` by the keys of `section` in entry order; returns their number.
    int KeyNames(std::string_view section, std::vector<std::string>& keys) const;

    // Reads an INI file (shared for reading and writing) and merges it in. With rememberPath
    // the path is bound (even when the open fails) and saved to at destruction. False when
    // the file cannot be opened (and, with nothing bound or read, while the pump runs).
    bool LoadFile(files::PathView path, bool rememberPath);
    // Writes ToText() to `path`, replacing the file whole and safely: on any failure the old
    // file stays as it was. False for a blank path or when the new text is not in place.
    bool SaveFile(files::PathView path) const;
    // Reads an INI text (lines cut at CR LF) and merges it in. False for the empty text (and,
    // with nothing read, while the pump runs).
    bool LoadText(std::string_view text);
    // The canonical text form: every section header, its keys as key=value, an empty line
    // after every section, all lines ended by CR LF.
    [[nodiscard]] std::string ToText() const;

    // Read-only views of the model, for tests and checks.
    [[nodiscard]] const std::vector<IniEntry>& Entries() const { return entries; }
    [[nodiscard]] const std::vector<std::string>& ListedSections() const { return sectionNames; }
    [[nodiscard]] const files::Path& BoundPath() const { return boundPath; }

  private:
    void ReadLine(std::string_view line, std::string& currentSection);
    void Pump() const;
    // True while the pump runs: whatever it dispatches may be in the middle of a walk.
    [[nodiscard]] bool Pumping() const { return pumpDepth > 0; }

    std::vector<IniEntry> entries;
    std::vector<std::string> sectionNames;
    files::Path boundPath;
    EventPump pump;
    mutable int pumpDepth = 0;
};

}  // namespace zandrel
