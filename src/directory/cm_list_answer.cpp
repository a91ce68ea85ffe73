#include "directory/cm_list_answer.h"

#include <optional>
#include <utility>

#include "directory/endpoint_text.h"
#include "text/code_page_936.h"

// The answer is untrusted: it is read as a JSON text whole, byte by byte and without
// recursion, and only the few members on the way to the entries are kept. Written out here
// instead of taken from a JSON library, which would bring its number conversions, printf and
// the exception classes of the standard library into the program for these few members.
namespace zandrel::directory {

namespace {

constexpr size_t kMaxDcLength = 32;

// The string members of one server-list entry, each as the last member of its name has it:
// nullopt when there is none or it is not a string.
struct EntryMembers {
    std::optional<std::string> endpoint;
    std::optional<std::string> type;
    std::optional<std::string> dc;
};

// The dc code in lower case, or empty when it is not 1-32 ASCII letters and digits.
std::string DcCode(const std::string& dc) {
    if (dc.empty() || dc.size() > kMaxDcLength) {
        return {};
    }
    std::string code;
    for (char c : dc) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (!(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9')) {
            return {};
        }
        code.push_back(c);
    }
    return code;
}

void TakeEntry(const EntryMembers& item, std::vector<CmListEntry>& entries) {
    if (!item.endpoint || !item.type || !item.dc) {
        return;
    }
    std::string code = DcCode(*item.dc);
    if (code.empty()) {
        return;
    }
    if (*item.type == "netfilter" && IsIpv4Endpoint(*item.endpoint)) {
        entries.push_back({std::move(code), CmKind::kNetfilter, *item.endpoint});
    } else if (*item.type == "websockets" && IsCmHostEndpoint(*item.endpoint)) {
        entries.push_back({std::move(code), CmKind::kWebSocket, *item.endpoint});
    }
}

// Where a value stands on the way from the top of the answer to the members of the entries;
// every other value is only checked.
enum class Place : unsigned char {
    kOther,
    kTop,       // the whole answer
    kResponse,  // "response" of the top object
    kSuccess,   // "success" of the response object
    kList,      // "serverlist" of the response object
    kEntry,     // an element of the list array
    kEndpoint,  // "endpoint" of an entry object
    kType,      // "type" of an entry object
    kDc,        // "dc" of an entry object
};

enum class Kind : unsigned char { kObject, kArray, kString, kTrue, kOther };

// 2^1024 - 2^970, halfway between the largest double and 2^1024, as the digits d of 0.d times
// 10^309. Rounding makes this number and every larger one infinite: a number that no double
// holds makes the answer a text that is not JSON.
constexpr std::string_view kHalfwayToInfinity =
    "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797"
    "75872070963302864166928879109465555478519404026306574886715058206819089020007083836762738548"
    "45817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711"
    "559699508093042880177904174497792";
constexpr long long kHalfwayExponent = 309;
// Exponents are counted up to this; beyond it every number is zero or too large all the same.
constexpr long long kExponentCap = 1000000000;

// True unless the number of the digits `whole` and `fraction`, times 10 to `exponent`, is too
// large for a double.
bool FitsDouble(std::string_view whole, std::string_view fraction, long long exponent) {
    const size_t count = whole.size() + fraction.size();
    auto digit = [&](size_t i) { return i < whole.size() ? whole[i] : fraction[i - whole.size()]; };
    size_t first = 0;
    while (first < count && digit(first) == '0') {
        ++first;
    }
    if (first == count) {
        return true;  // zero
    }
    // The number is 0.d times 10 to `magnitude`, with d the digits from `first` on.
    const long long magnitude =
        static_cast<long long>(count - first) - static_cast<long long>(fraction.size()) + exponent;
    if (magnitude != kHalfwayExponent) {
        return magnitude < kHalfwayExponent;
    }
    for (size_t i = 0; first + i < count || i < kHalfwayToInfinity.size(); ++i) {
        const char mine = first + i < count ? digit(first + i) : '0';
        const char halfway = i < kHalfwayToInfinity.size() ? kHalfwayToInfinity[i] : '0';
        if (mine != halfway) {
            return mine < halfway;
        }
    }
    return false;  // exactly halfway, which rounds to infinity
}

void AppendUtf8(std::string& text, unsigned code) {
    if (code < 0x80) {
        text.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (code >> 6)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (code >> 12)));
        text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (code >> 18)));
        text.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

class AnswerReader {
  public:
    explicit AnswerReader(std::string_view answer) : body(answer) {}

    // Reads the body as one JSON text (RFC 8259 in UTF-8, a byte order mark allowed first, a
    // zero byte allowed to end it) and keeps the members on the way to the entries. False when it
    // is not such a text, or a number in it is too large for a double.
    bool Read();

    // The verdict on the members kept.
    CmListAnswer Answer() &&;

  private:
    // A container that is open around the value being read.
    struct Open {
        Place place;
        bool isObject;
    };

    Place PlaceOf(const std::vector<Open>& open) const;
    void Assign(Place place, Kind kind, const std::string& text);
    void Close(std::vector<Open>& open);
    bool ReadScalar(Place place);
    bool ReadName();
    bool ReadString(std::string& out);
    bool ReadHex4(unsigned& code);
    bool ReadNumber();
    size_t SkipDigits();
    bool SkipWord(std::string_view word);
    void SkipBlanks();
    bool Next(char c);

    std::string_view body;
    size_t at = 0;
    std::string name;     // the name of the member whose value comes next
    std::string scratch;  // the last string value read

    bool topIsObject = false;
    bool responseIsObject = false;
    bool success = false;
    bool listIsArray = false;
    std::vector<CmListEntry> entries;  // of the list that counts so far
    EntryMembers entry;                // of the entry being read
};

bool AnswerReader::Read() {
    if (Next('\xEF') && !(Next('\xBB') && Next('\xBF'))) {
        return false;
    }
    std::vector<Open> open;
    for (;;) {
        // A value: a scalar, or a container that opens here.
        SkipBlanks();
        const Place place = PlaceOf(open);
        if (Next('{') || Next('[')) {
            const bool isObject = body[at - 1] == '{';
            Assign(place, isObject ? Kind::kObject : Kind::kArray, {});
            open.push_back({place, isObject});
            SkipBlanks();
            if (!Next(isObject ? '}' : ']')) {
                if (isObject && !ReadName()) {
                    return false;
                }
                continue;
            }
            Close(open);
        } else if (!ReadScalar(place)) {
            return false;
        }
        // After a value: the containers that end here, then the next element or member.
        for (;;) {
            SkipBlanks();
            if (open.empty()) {
                // The text ends with the bytes, or at a zero byte after the value as a C
                // string ends: what follows that byte is not read.
                return at == body.size() || body[at] == '\0';
            }
            if (Next(',')) {
                break;
            }
            if (!Next(open.back().isObject ? '}' : ']')) {
                return false;
            }
            Close(open);
        }
        if (open.back().isObject && !ReadName()) {
            return false;
        }
    }
}

CmListAnswer AnswerReader::Answer() && {
    CmListAnswer answer;
    if (!topIsObject || !responseIsObject) {
        answer.fault = AnswerFault::kBadShape;
    } else if (!success) {
        answer.fault = AnswerFault::kNotSuccess;
    } else if (!listIsArray) {
        answer.fault = AnswerFault::kBadShape;
    } else {
        answer.entries = std::move(entries);
    }
    return answer;
}

Place AnswerReader::PlaceOf(const std::vector<Open>& open) const {
    if (open.empty()) {
        return Place::kTop;
    }
    const Open& parent = open.back();
    if (parent.place == Place::kList) {
        return parent.isObject ? Place::kOther : Place::kEntry;
    }
    if (!parent.isObject) {
        return Place::kOther;
    }
    switch (parent.place) {
        case Place::kTop:
            return name == "response" ? Place::kResponse : Place::kOther;
        case Place::kResponse:
            return name == "success"      ? Place::kSuccess
                   : name == "serverlist" ? Place::kList
                                          : Place::kOther;
        case Place::kEntry:
            return name == "endpoint" ? Place::kEndpoint
                   : name == "type"   ? Place::kType
                   : name == "dc"     ? Place::kDc
                                      : Place::kOther;
        default:
            return Place::kOther;
    }
}

// A value replaces what an earlier member of the same name left: the last one counts.
void AnswerReader::Assign(Place place, Kind kind, const std::string& text) {
    auto stringOf = [&]() { return kind == Kind::kString ? std::optional(text) : std::nullopt; };
    switch (place) {
        case Place::kTop:
            topIsObject = kind == Kind::kObject;
            break;
        case Place::kResponse:
            responseIsObject = kind == Kind::kObject;
            success = false;
            listIsArray = false;
            entries.clear();
            break;
        case Place::kSuccess:
            success = kind == Kind::kTrue;
            break;
        case Place::kList:
            listIsArray = kind == Kind::kArray;
            entries.clear();
            break;
        case Place::kEntry:
            entry = {};
            break;
        case Place::kEndpoint:
            entry.endpoint = stringOf();
            break;
        case Place::kType:
            entry.type = stringOf();
            break;
        case Place::kDc:
            entry.dc = stringOf();
            break;
        case Place::kOther:
            break;
    }
}

void AnswerReader::Close(std::vector<Open>& open) {
    if (open.back().place == Place::kEntry && open.back().isObject) {
        TakeEntry(entry, entries);
    }
    open.pop_back();
}

bool AnswerReader::ReadScalar(Place place) {
    if (at < body.size() && body[at] == '"') {
        if (!ReadString(scratch)) {
            return false;
        }
        Assign(place, Kind::kString, scratch);
    } else if (SkipWord("true")) {
        Assign(place, Kind::kTrue, {});
    } else if (SkipWord("false") || SkipWord("null") || ReadNumber()) {
        Assign(place, Kind::kOther, {});
    } else {
        return false;
    }
    return true;
}

// A member's name and its colon, up to where its value begins.
bool AnswerReader::ReadName() {
    SkipBlanks();
    if (at == body.size() || body[at] != '"' || !ReadString(name)) {
        return false;
    }
    SkipBlanks();
    return Next(':');
}

// The string that starts at the quotation mark here, its escapes decoded.
bool AnswerReader::ReadString(std::string& out) {
    out.clear();
    ++at;
    while (at < body.size()) {
        const auto c = static_cast<unsigned char>(body[at++]);
        if (c == '"') {
            // The escapes give well-formed UTF-8 of their own, so this checks the raw bytes.
            return text::IsUtf8(out);
        }
        if (c < 0x20) {
            return false;  // a control character that is not escaped
        }
        if (c != '\\') {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (at == body.size()) {
            return false;
        }
        const char escaped = body[at++];
        unsigned code = 0;
        switch (escaped) {
            case '"':
            case '\\':
            case '/':
                out.push_back(escaped);
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u':
                if (!ReadHex4(code) || (code >= 0xDC00 && code <= 0xDFFF)) {
                    return false;
                }
                if (code >= 0xD800 && code <= 0xDBFF) {
                    // A high surrogate takes the low one of its pair with it.
                    unsigned low = 0;
                    if (!Next('\\') || !Next('u') || !ReadHex4(low) || low < 0xDC00 ||
                        low > 0xDFFF) {
                        return false;
                    }
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, code);
                break;
            default:
                return false;
        }
    }
    return false;
}

bool AnswerReader::ReadHex4(unsigned& code) {
    if (body.size() - at < 4) {
        return false;
    }
    code = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = body[at++];
        unsigned value = 0;
        if (c >= '0' && c <= '9') {
            value = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            value = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            value = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        code = code * 16 + value;
    }
    return true;
}

// A number: an optional minus, 0 or digits that do not start with 0, an optional fraction,
// an optional exponent.
bool AnswerReader::ReadNumber() {
    Next('-');
    const size_t wholeStart = at;
    if (!Next('0') && SkipDigits() == 0) {
        return false;
    }
    const std::string_view whole = body.substr(wholeStart, at - wholeStart);
    std::string_view fraction;
    if (Next('.')) {
        const size_t fractionStart = at;
        if (SkipDigits() == 0) {
            return false;
        }
        fraction = body.substr(fractionStart, at - fractionStart);
    }
    long long exponent = 0;
    if (Next('e') || Next('E')) {
        const bool negative = Next('-');
        if (!negative) {
            Next('+');
        }
        const size_t exponentStart = at;
        if (SkipDigits() == 0) {
            return false;
        }
        for (size_t i = exponentStart; i < at; ++i) {
            exponent = exponent * 10 + (body[i] - '0');
            if (exponent > kExponentCap) {
                exponent = kExponentCap;
            }
        }
        if (negative) {
            exponent = -exponent;
        }
    }
    return FitsDouble(whole, fraction, exponent);
}

size_t AnswerReader::SkipDigits() {
    const size_t start = at;
    while (at < body.size() && body[at] >= '0' && body[at] <= '9') {
        ++at;
    }
    return at - start;
}

bool AnswerReader::SkipWord(std::string_view word) {
    if (body.substr(at, word.size()) != word) {
        return false;
    }
    at += word.size();
    return true;
}

void AnswerReader::SkipBlanks() {
    while (at < body.size() &&
           (body[at] == ' ' || body[at] == '\t' || body[at] == '\n' || body[at] == '\r')) {
        ++at;
    }
}

bool AnswerReader::Next(char c) {
    if (at == body.size() || body[at] != c) {
        return false;
    }
    ++at;
    return true;
}

}  // namespace

CmListAnswer ReadCmListAnswer(std::string_view body) {
    if (body.size() > kMaxAnswerBytes) {
        CmListAnswer answer;
        answer.fault = AnswerFault::kTooLarge;
        return answer;
    }
    AnswerReader reader(body);
    if (!reader.Read()) {
        CmListAnswer answer;
        answer.fault = AnswerFault::kNotJson;
        return answer;
    }
    return std::move(reader).Answer();
}

}  // namespace zandrel::directory
