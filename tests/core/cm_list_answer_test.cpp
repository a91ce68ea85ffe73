#include "directory/cm_list_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/file_bytes.h"
#include "directory/endpoint_text.h"

namespace zandrel::directory {
namespace {

std::string Recorded(const std::string& name) {
    return test_support::ReadBytes(std::string(ZANDREL_TEST_DATA) + "/directory/" + name)
        .value_or("");
}

// The answer with one server-list entry.
std::string WithEntry(const std::string& entry) {
    return R"({"response":{"serverlist":[)" + entry + R"(],"success":true,"message":""}})";
}

std::string Entry(const std::string& endpoint, const std::string& type, const std::string& dc) {
    return R"({"endpoint":")" + endpoint + R"(","type":")" + type + R"(","dc":")" + dc + R"("})";
}

TEST(ReadCmListAnswer, TakesTheEntriesOfARecordedAnswerInOrder) {
    CmListAnswer answer = ReadCmListAnswer(Recorded("hong-kong.json"));
    ASSERT_EQ(answer.fault, AnswerFault::kNone);
    struct Expected {
        const char* dc;
        CmKind kind;
        const char* endpoint;
    };
    const Expected expected[] = {
        {"hkg1", CmKind::kWebSocket, "ext1-hkg1.steamserver.net:27032"},
        {"hkg1", CmKind::kNetfilter, "103.28.54.165:27017"},
        {"hkg1", CmKind::kWebSocket, "ext2-hkg1.steamserver.net:443"},
        {"hkg1", CmKind::kNetfilter, "103.28.54.181:27017"},
        {"hkg1", CmKind::kNetfilter, "103.28.54.165:27017"},
        {"sgp1", CmKind::kWebSocket, "ext2-sgp1.steamserver.net:443"},
        {"sgp1", CmKind::kNetfilter, "103.10.124.123:27017"},
        {"tyo3", CmKind::kWebSocket, "ext1-tyo3.steamserver.net:27024"},
    };
    ASSERT_EQ(answer.entries.size(), std::size(expected));
    for (size_t i = 0; i < answer.entries.size(); ++i) {
        EXPECT_EQ(answer.entries[i].dc, expected[i].dc) << i;
        EXPECT_EQ(answer.entries[i].kind, expected[i].kind) << i;
        EXPECT_EQ(answer.entries[i].endpoint, expected[i].endpoint) << i;
    }
}

TEST(ReadCmListAnswer, ReportsEveryMalformedShape) {
    struct Case {
        std::string body;
        AnswerFault fault;
    };
    const Case cases[] = {
        {"", AnswerFault::kNotJson},
        {"<html>502 Bad Gateway</html>", AnswerFault::kNotJson},
        {R"({"response":{"serverlist":[],"success":true})", AnswerFault::kNotJson},
        {R"({"response":{"success":true}} trailing)", AnswerFault::kNotJson},
        {"{\"response\":{\"serverlist\":[],\"success\":true,\"message\":\"\xC0\xAF\"}}",
         AnswerFault::kNotJson},  // not UTF-8
        {R"([1,2,3])", AnswerFault::kBadShape},
        {R"("response")", AnswerFault::kBadShape},
        {R"({"result":{"serverlist":[],"success":true}})", AnswerFault::kBadShape},
        {R"({"response":[]})", AnswerFault::kBadShape},
        {R"({"response":{"success":true}})", AnswerFault::kBadShape},
        {R"({"response":{"serverlist":{"endpoint":"1.2.3.4:27017"},"success":true}})",
         AnswerFault::kBadShape},
        {R"({"response":{"serverlist":"1.2.3.4:27017","success":true}})", AnswerFault::kBadShape},
        {Recorded("not-success.json"), AnswerFault::kNotSuccess},
        {R"({"response":{"serverlist":[]}})", AnswerFault::kNotSuccess},
        {R"({"response":{"serverlist":[],"success":"true"}})", AnswerFault::kNotSuccess},
        {R"({"response":{"serverlist":[],"success":1}})", AnswerFault::kNotSuccess},
        // The older call's shape: no success flag, a list of plain strings.
        {R"({"response":{"serverlist":["1.2.3.4:27017"],"result":1,"message":""}})",
         AnswerFault::kNotSuccess},
    };
    for (const Case& c : cases) {
        CmListAnswer answer = ReadCmListAnswer(c.body);
        EXPECT_EQ(answer.fault, c.fault) << c.body;
        EXPECT_TRUE(answer.entries.empty()) << c.body;
    }
}

// 2^1024 - 2^970, halfway between the largest double and 2^1024: strtod makes this number and
// every larger one infinite, and a number that no double holds makes a text that is not JSON.
const std::string kHalfwayToInfinity =
    "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797"
    "75872070963302864166928879109465555478519404026306574886715058206819089020007083836762738548"
    "45817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711"
    "559699508093042880177904174497792";
// The same number less one: it rounds to the largest double.
const std::string kBelowHalfway = kHalfwayToInfinity.substr(0, kHalfwayToInfinity.size() - 1) + "1";

// An answer that takes one entry, with `value` as the value of one more member of the entry.
std::string WithValue(const std::string& value) {
    return WithEntry(R"({"endpoint":"1.2.3.4:27017","type":"netfilter","dc":"hkg1","x":)" + value +
                     "}");
}

// The answer is JSON as RFC 8259 has it, in UTF-8: anything else is not read at all, even when
// the entries are there.
TEST(ReadCmListAnswer, RefusesWhatIsNotAJsonText) {
    const std::string entry = Entry("1.2.3.4:27017", "netfilter", "hkg1");
    const std::string refused[] = {
        // A byte order mark cut short, and nothing but a mark.
        "\xEF\xBB" + WithEntry(entry),
        "\xEF" + WithEntry(entry),
        "\xEF\xBB\xBF",
        // Separators out of place, other quotes, comments, blanks that JSON does not know.
        R"({"response":{"serverlist":[],"success":true},})",
        R"({"response":{"serverlist":[,],"success":true}})",
        R"({"response":{"serverlist":[1,],"success":true}})",
        R"({"response":{"serverlist":[] "success":true}})",
        R"({"response":{"serverlist":[],"success" true}})",
        R"({"response":{"serverlist":[],"success":true}}})",
        R"({'response':{'serverlist':[],'success':true}})",
        R"({"response":{"serverlist":[],"success":true}} /* */)",
        "{\"response\":{\"serverlist\":[],\"success\":true}}\f",
        "{\"response\":{\"serverlist\":[],\"success\":true}}\v",
        "\xC2\xA0{\"response\":{\"serverlist\":[],\"success\":true}}",
        // Literals and numbers outside the grammar.
        WithValue("tru"),
        WithValue("True"),
        WithValue("nul"),
        WithValue("truex"),
        WithValue("NaN"),
        WithValue("Infinity"),
        WithValue("-Infinity"),
        WithValue("01"),
        WithValue("1."),
        WithValue(".5"),
        WithValue("-"),
        WithValue("+1"),
        WithValue("1e"),
        WithValue("1e+"),
        WithValue("0x10"),
        WithValue("1.5.2"),
        WithValue("- 1"),
        // Numbers that no double holds.
        WithValue("1e400"),
        WithValue("-1e400"),
        WithValue("1" + std::string(309, '0')),
        WithValue(kHalfwayToInfinity),
        WithValue("-" + kHalfwayToInfinity),
        WithValue(kHalfwayToInfinity + ".0000001"),
        WithValue("0." + kHalfwayToInfinity + "e309"),
        WithValue("1.7976931348623158079372897140531e308"),
        WithValue("1.7976931348623159e308"),
        WithValue("1e99999999999999999999"),
        // Raw control characters, bad escapes and lone surrogates in a string.
        WithValue("\"a\tb\""),
        WithValue(std::string("\"a\0b\"", 5)),
        WithValue("\"a\nb\""),
        WithValue(R"("\x")"),
        WithValue(R"("\U0041")"),
        WithValue(R"("\u00G0")"),
        WithValue(R"("\u004")"),
        WithValue(R"("\uD800")"),
        WithValue(R"("\uDC00")"),
        WithValue(R"("\uD800\u0041")"),
        WithValue(R"("\uD800x")"),
        WithValue(R"("\uDBFF\uE000")"),
        WithValue(R"("\")"),
        WithValue("\"abc"),
        // UTF-8 that is not well-formed: an overlong form, a surrogate, beyond U+10FFFF, a
        // character cut short, a stray continuation byte; in a value and in a name.
        WithValue("\"\xC0\xAF\""),
        WithValue("\"\xED\xA0\x80\""),
        WithValue("\"\xF4\x90\x80\x80\""),
        WithValue("\"\xE4\xB8\""),
        WithValue("\"\x80\""),
        WithValue("\"\xFF\""),
        WithEntry(R"({"endpoint":"1.2.3.4:27017","type":"netfilter","dc":"hkg1",")"
                  "\xE4\xB8"
                  R"(":1})"),
        // Values cut short, also by a zero byte.
        R"({"response":{"serverlist":[)",
        R"({"response")",
        "{",
        "[",
        "\"",
        "-1.5e",
        std::string("\0", 1) + WithEntry(entry),
        WithEntry(entry).insert(WithEntry(entry).size() - 1, std::string("\0", 1)),
    };
    for (const std::string& body : refused) {
        CmListAnswer answer = ReadCmListAnswer(body);
        EXPECT_EQ(answer.fault, AnswerFault::kNotJson) << body;
        EXPECT_TRUE(answer.entries.empty()) << body;
    }
}

TEST(ReadCmListAnswer, ReadsEveryJsonTextOfTheGrammar) {
    const std::string kept[] = {
        "\xEF\xBB\xBF" + WithValue("1"),
        " \t\r\n" + WithValue(" \t\r\n1 \t\r\n") + " \t\r\n",
        WithValue("0"),
        WithValue("-0"),
        WithValue("1.5e+3"),
        WithValue("1E-3"),
        WithValue("-12.0e0"),
        WithValue("1e-400"),
        WithValue("0e99999999999999999999"),
        WithValue("0.000e400"),
        WithValue("1" + std::string(308, '0')),
        WithValue(kBelowHalfway),
        WithValue("-" + kBelowHalfway),
        WithValue(kBelowHalfway + ".9999"),
        WithValue("1.7976931348623157e308"),
        WithValue("1.7976931348623158e308"),
        WithValue("1.797693134862315807937289714053e308"),
        WithValue("-9223372036854775809"),
        WithValue("18446744073709551616"),
        WithValue("true"),
        WithValue("false"),
        WithValue("null"),
        WithValue("[]"),
        WithValue("{}"),
        WithValue("[[],{},[{}]]"),
        WithValue(R"({"a":[1,"b",null],"c":{"d":false}})"),
        WithValue(R"("\"\\\/\b\f\n\r\t\u0000\u00e9\uD83D\uDE00")"),
        WithValue("\"\x7F\""),
        WithValue("\"\xE4\xB8\xAD\xF0\x9F\x98\x80\xC3\xA9\""),
        // A zero byte after the value ends the text, as it ends a C string.
        WithValue("1") + std::string("\0", 1),
        WithValue("1") + std::string(" \0 trailing", 12),
    };
    for (const std::string& body : kept) {
        CmListAnswer answer = ReadCmListAnswer(body);
        EXPECT_EQ(answer.fault, AnswerFault::kNone) << body;
        EXPECT_EQ(answer.entries.size(), 1u) << body;
    }
}

// Names and texts count as their escapes decode them, and of two members with one name the
// later one counts, as a JSON reader keeps an object.
TEST(ReadCmListAnswer, ReadsMembersAsTheirDecodedNamesAndTheLastOfEachName) {
    const std::string a = Entry("1.1.1.1:27017", "netfilter", "hkg1");
    const std::string b = Entry("2.2.2.2:27017", "netfilter", "hkg1");
    struct Case {
        std::string body;
        AnswerFault fault;
        std::vector<std::string> endpoints;
    };
    const Case cases[] = {
        {R"({"\u0072esponse":{"server\u006cist":[{"endpoint":"1.2.3.4:2701\u0037",)"
         R"("type":"net\u0066ilter","\u0064c":"hkg1"}],"succes\u0073":true}})",
         AnswerFault::kNone,
         {"1.2.3.4:27017"}},
        {R"({"response":{"success":false,"serverlist":[)" + a + R"(],"success":true}})",
         AnswerFault::kNone,
         {"1.1.1.1:27017"}},
        {R"({"response":{"success":true,"serverlist":[)" + a + R"(],"success":false}})",
         AnswerFault::kNotSuccess,
         {}},
        {R"({"response":{"success":true,"serverlist":[)" + a + R"(],"success":"true"}})",
         AnswerFault::kNotSuccess,
         {}},
        {R"({"response":{"serverlist":[)" + a + R"(],"serverlist":[)" + b + R"(],"success":true}})",
         AnswerFault::kNone,
         {"2.2.2.2:27017"}},
        {R"({"response":{"serverlist":[)" + a + R"(],"serverlist":{},"success":true}})",
         AnswerFault::kBadShape,
         {}},
        {R"({"response":{"serverlist":{},"serverlist":[)" + a + R"(],"success":true}})",
         AnswerFault::kNone,
         {"1.1.1.1:27017"}},
        {R"({"response":{"serverlist":[)" + a + R"(],"success":true},"response":[]})",
         AnswerFault::kBadShape,
         {}},
        {R"({"response":{"serverlist":[)" + a + R"(],"success":true},"response":{}})",
         AnswerFault::kNotSuccess,
         {}},
        {R"({"response":[],"response":{"serverlist":[)" + b + R"(],"success":true}})",
         AnswerFault::kNone,
         {"2.2.2.2:27017"}},
        {R"({"response":{"serverlist":[)" + a +
             R"(],"success":true},"response":{"success":true,)"
             R"("serverlist":[)" +
             b + "," + a + "]}}",
         AnswerFault::kNone,
         {"2.2.2.2:27017", "1.1.1.1:27017"}},
        {WithEntry(R"({"endpoint":"1.2.3.4:27017","type":"netfilter","dc":"hkg1","endpoint":7})"),
         AnswerFault::kNone,
         {}},
        {WithEntry(R"({"endpoint":7,"type":"netfilter","dc":"hkg1","endpoint":"1.2.3.4:27017"})"),
         AnswerFault::kNone,
         {"1.2.3.4:27017"}},
        {WithEntry(R"({"endpoint":"1.2.3.4:27017","type":"udp","dc":"hkg1","type":"netfilter"})"),
         AnswerFault::kNone,
         {"1.2.3.4:27017"}},
        // Members of the same names deeper down are not the answer's.
        {R"({"x":{"response":{"serverlist":[)" + a + R"(],"success":true}}})",
         AnswerFault::kBadShape,
         {}},
        {R"({"response":{"x":{"serverlist":[)" + a + R"(],"success":true}}})",
         AnswerFault::kNotSuccess,
         {}},
        {R"({"response":{"serverlist":[[)" + a + R"(],{"x":)" + a + R"(}],"success":true}})",
         AnswerFault::kNone,
         {}},
        {WithEntry(R"({"x":{"endpoint":"1.2.3.4:27017","type":"netfilter","dc":"hkg1"}})"),
         AnswerFault::kNone,
         {}},
    };
    for (const Case& c : cases) {
        CmListAnswer answer = ReadCmListAnswer(c.body);
        EXPECT_EQ(answer.fault, c.fault) << c.body;
        std::vector<std::string> endpoints;
        for (const CmListEntry& entry : answer.entries) {
            endpoints.push_back(entry.endpoint);
        }
        EXPECT_EQ(endpoints, c.endpoints) << c.body;
    }
}

TEST(ReadCmListAnswer, RefusesAnAnswerOverOneMebibyteWhole) {
    std::string padding(kMaxAnswerBytes, ' ');
    std::string body = WithEntry(Entry("1.2.3.4:27017", "netfilter", "hkg1"));
    EXPECT_EQ(ReadCmListAnswer(body + padding).fault, AnswerFault::kTooLarge);
    // Exactly the limit is still read.
    std::string atLimit = body + padding.substr(0, kMaxAnswerBytes - body.size());
    CmListAnswer answer = ReadCmListAnswer(atLimit);
    EXPECT_EQ(answer.fault, AnswerFault::kNone);
    EXPECT_EQ(answer.entries.size(), 1u);
}

TEST(ReadCmListAnswer, SurvivesDeepNesting) {
    // Far deeper than any stack would take one call per level.
    const size_t depth = 100000;
    std::string deep = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_EQ(ReadCmListAnswer(deep).fault, AnswerFault::kBadShape);
    std::string deepInEntry = R"({"response":{"serverlist":[{"endpoint":"1.2.3.4:27017",)"
                              R"("type":"netfilter","dc":"hkg1","x":)" +
                              deep + R"(}],"success":true}})";
    CmListAnswer answer = ReadCmListAnswer(deepInEntry);
    EXPECT_EQ(answer.fault, AnswerFault::kNone);
    EXPECT_EQ(answer.entries.size(), 1u);
    EXPECT_EQ(ReadCmListAnswer(std::string(depth, '[')).fault, AnswerFault::kNotJson);
}

TEST(ReadCmListAnswer, SkipsEveryEntryItCannotTrust) {
    const std::string skipped[] = {
        // Hosts outside Steam's CM domain, or only looking like it.
        Entry("evil.example.com:443", "websockets", "hkg1"),
        Entry("ext1-hkg1.steamserver.net.evil.com:443", "websockets", "hkg1"),
        Entry("ext1-hkg1.steamserver.network:443", "websockets", "hkg1"),
        Entry("ext1-hkg1steamserver.net:443", "websockets", "hkg1"),
        Entry(".steamserver.net:443", "websockets", "hkg1"),
        Entry("a..steamserver.net:443", "websockets", "hkg1"),
        Entry("-ext1.steamserver.net:443", "websockets", "hkg1"),
        Entry("EXT1-HKG1.STEAMSERVER.NET:443", "websockets", "hkg1"),
        Entry("ext1_hkg1.steamserver.net:443", "websockets", "hkg1"),
        Entry("ext1-hkg1.steamserver.net", "websockets", "hkg1"),
        Entry("ext1-hkg1.steamserver.net:443/path", "websockets", "hkg1"),
        Entry("wss://ext1-hkg1.steamserver.net:443", "websockets", "hkg1"),
        Entry("ext1-hkg1.steamserver.net:443 & calc.exe", "websockets", "hkg1"),
        Entry(std::string(64, 'a') + ".steamserver.net:443", "websockets", "hkg1"),
        // Endpoints with a path, a second colon, a bad port or a bad address.
        Entry("1.2.3.4:27017/x", "netfilter", "hkg1"),
        Entry("1.2.3.4:27017:1", "netfilter", "hkg1"),
        Entry("::1:27017", "netfilter", "hkg1"),
        Entry("[::1]:27017", "netfilter", "hkg1"),
        Entry("1.2.3.4:0", "netfilter", "hkg1"),
        Entry("1.2.3.4:70000", "netfilter", "hkg1"),
        Entry("1.2.3.4:65536", "netfilter", "hkg1"),
        Entry("1.2.3.4:027017", "netfilter", "hkg1"),
        Entry("1.2.3.4:-1", "netfilter", "hkg1"),
        Entry("1.2.3.4:", "netfilter", "hkg1"),
        Entry("1.2.3.4", "netfilter", "hkg1"),
        Entry("1.2.3:27017", "netfilter", "hkg1"),
        Entry("1.2.3.4.5:27017", "netfilter", "hkg1"),
        Entry("1.2.3.256:27017", "netfilter", "hkg1"),
        Entry("01.2.3.4:27017", "netfilter", "hkg1"),
        Entry(" 1.2.3.4:27017", "netfilter", "hkg1"),
        Entry("1.2.3.4 :27017", "netfilter", "hkg1"),
        Entry("1.2.3.4:27017\\u0000", "netfilter", "hkg1"),
        Entry("C:\\\\Windows:1", "netfilter", "hkg1"),
        // A host where an address belongs and the other way round.
        Entry("ext1-hkg1.steamserver.net:27017", "netfilter", "hkg1"),
        Entry("1.2.3.4:443", "websockets", "hkg1"),
        // Unknown types and unusable dc codes.
        Entry("1.2.3.4:27017", "udp", "hkg1"),
        Entry("1.2.3.4:27017", "", "hkg1"),
        Entry("1.2.3.4:27017", "netfilter", ""),
        Entry("1.2.3.4:27017", "netfilter", "hkg-1"),
        Entry("1.2.3.4:27017", "netfilter", "../hkg1"),
        Entry("1.2.3.4:27017", "netfilter", std::string(33, 'a')),
        // Members missing or of the wrong type.
        R"({"endpoint":"1.2.3.4:27017","type":"netfilter"})",
        R"({"endpoint":"1.2.3.4:27017","dc":"hkg1"})",
        R"({"type":"netfilter","dc":"hkg1"})",
        R"({"endpoint":["1.2.3.4:27017"],"type":"netfilter","dc":"hkg1"})",
        R"({"endpoint":"1.2.3.4:27017","type":"netfilter","dc":7})",
        R"({"endpoint":null,"type":"netfilter","dc":"hkg1"})",
        R"("1.2.3.4:27017")",
        R"(null)",
        R"(17)",
        R"([{"endpoint":"1.2.3.4:27017","type":"netfilter","dc":"hkg1"}])",
    };
    for (const std::string& entry : skipped) {
        CmListAnswer answer = ReadCmListAnswer(WithEntry(entry));
        EXPECT_EQ(answer.fault, AnswerFault::kNone) << entry;
        EXPECT_TRUE(answer.entries.empty()) << entry;
    }
}

TEST(ReadCmListAnswer, TakesTheEdgesOfWhatIsValid) {
    struct Taken {
        std::string entry;
        std::string dc;
    };
    const Taken taken[] = {
        {Entry("0.0.0.0:1", "netfilter", "hkg1"), "hkg1"},
        {Entry("255.255.255.255:65535", "netfilter", "hkg1"), "hkg1"},
        {Entry("127.0.0.5:27017", "netfilter", "hkg1"), "hkg1"},
        {Entry("a.steamserver.net:1", "websockets", "hkg1"), "hkg1"},
        {Entry("cm-1.x-y.steamserver.net:443", "websockets", "hkg1"), "hkg1"},
        {Entry(std::string(63, 'a') + ".steamserver.net:443", "websockets", "hkg1"), "hkg1"},
        // The dc code is compared in lower case; other members are free.
        {Entry("1.2.3.4:27017", "netfilter", "HKG1"), "hkg1"},
        {R"({"endpoint":"1.2.3.4:27017","type":"netfilter","dc":"hkg1","load":"x","extra":[{}]})",
         "hkg1"},
        // The shortest and the longest dc codes.
        {Entry("1.2.3.4:27017", "netfilter", "a"), "a"},
        {Entry("1.2.3.4:27017", "netfilter", std::string(31, 'a') + "Z"),
         std::string(31, 'a') + "z"},
    };
    for (const Taken& each : taken) {
        CmListAnswer answer = ReadCmListAnswer(WithEntry(each.entry));
        ASSERT_EQ(answer.entries.size(), 1u) << each.entry;
        EXPECT_EQ(answer.entries[0].dc, each.dc) << each.entry;
    }
}

TEST(ReadCmListAnswer, TakesNoHostLongerThanADomainName) {
    std::string name;
    while (name.size() < 240) {
        name += std::string(20, 'a') + ".";
    }
    // 253 characters are the most a host name may have.
    std::string longest = name.substr(0, 253 - 16 - 1) + "a.steamserver.net";
    ASSERT_EQ(longest.size(), 253u);
    EXPECT_TRUE(IsCmHostEndpoint(longest + ":443"));
    EXPECT_FALSE(IsCmHostEndpoint("a" + longest + ":443"));
}

}  // namespace
}  // namespace zandrel::directory
