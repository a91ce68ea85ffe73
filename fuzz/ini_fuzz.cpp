// IniDocument on arbitrary text. After LoadText:
// - no two entries share section and key; every section and key is non-blank;
// - the listed sections are exactly the entries' sections, each once, in the order of each
//   section's first entry (loads only add, so no listed section is left without entries);
// - unless some value ends with a lone lead byte (a byte of 80 hex or above that had no
//   second byte because the line ended there, and that would take the CR of the text form
//   as its second byte), loading ToText() into an empty document gives the same section
//   names, the same keys per section in the same order with the same values, and the same
//   text form again. Entry order across sections may differ: the text form groups by section.
// The input's first byte then picks a Remove or a SetValue, after which the first two
// invariants must still hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ini/ini_document.h"
#include "text/byte_text.h"

namespace {

using zandrel::IniDocument;
namespace text = zandrel::text;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckEntries(const IniDocument& doc) {
    std::set<std::pair<std::string, std::string>> seen;
    const std::vector<std::string>& listed = doc.ListedSections();
    for (const zandrel::IniEntry& entry : doc.Entries()) {
        Require(!text::IsBlank(entry.section) && !text::IsBlank(entry.key));
        Require(seen.emplace(entry.section, entry.key).second);
        bool isListed = false;
        for (const std::string& name : listed) {
            isListed = isListed || name == entry.section;
        }
        Require(isListed);
    }
}

// The sections of the entries, each once, in order of first appearance.
std::vector<std::string> SectionsOfEntries(const IniDocument& doc) {
    std::vector<std::string> sections;
    std::set<std::string> seen;
    for (const zandrel::IniEntry& entry : doc.Entries()) {
        if (seen.insert(entry.section).second) {
            sections.push_back(entry.section);
        }
    }
    return sections;
}

bool EndsWithLoneLeadByte(std::string_view value) {
    size_t last = 0;
    for (size_t pos = 0; pos < value.size(); pos += text::CharLength(value, pos)) {
        last = pos;
    }
    return !value.empty() && text::CharLength(value, last) == 1 &&
           static_cast<unsigned char>(value[last]) >= 0x80;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    IniDocument doc;
    Require(doc.LoadText(input) == !input.empty());
    CheckEntries(doc);
    Require(doc.ListedSections() == SectionsOfEntries(doc));

    bool roundTrips = true;
    for (const zandrel::IniEntry& entry : doc.Entries()) {
        roundTrips = roundTrips && !EndsWithLoneLeadByte(entry.value);
    }
    const std::string textForm = doc.ToText();
    if (roundTrips) {
        IniDocument again;
        (void)again.LoadText(textForm);
        Require(again.ListedSections() == doc.ListedSections());
        for (const std::string& section : doc.ListedSections()) {
            std::vector<std::string> keys;
            std::vector<std::string> keysAgain;
            doc.KeyNames(section, keys);
            again.KeyNames(section, keysAgain);
            Require(keys == keysAgain);
            for (const std::string& key : keys) {
                Require(doc.GetValue(section, key) == again.GetValue(section, key));
            }
        }
        Require(again.ToText() == textForm);
    }

    if (!doc.Entries().empty()) {
        const zandrel::IniEntry first = doc.Entries().front();
        switch (static_cast<unsigned char>(input[0]) % 3) {
            case 0:
                Require(doc.Remove(first.section, first.key, true));
                Require(doc.GetValue(first.section, first.key).empty());
                break;
            case 1:
                Require(doc.Remove(first.section, "", false));
                Require(doc.EntryCount(first.section, true) == 0);
                break;
            default:
                Require(doc.SetValue(first.section, first.key, input));
                Require(doc.GetValue(first.section, first.key) == input);
                break;
        }
        CheckEntries(doc);
    }
    return 0;
}
