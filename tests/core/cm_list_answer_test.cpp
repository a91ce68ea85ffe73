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
