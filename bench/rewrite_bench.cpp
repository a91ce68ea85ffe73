// The configuration rewrite on 16 MB configurations, each beside a plain memchr scan for the
// LFs of the same bytes: the floor that any line-by-line pass over the text has to pay. The
// rewrite should take at most twice as long as the scan.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "data/server_catalogue.h"
#include "steam/config_rewrite.h"

namespace {

constexpr size_t kConfigSize = 16u << 20;

// `block` repeated up to 16 MB.
std::string Repeated(const std::string& block) {
    std::string text;
    text.reserve(kConfigSize + block.size());
    while (text.size() < kConfigSize) {
        text.append(block);
    }
    return text;
}

// A Steam-like configuration: nested key/value lines, some of them with two-byte text, with a
// "CM" line and a CM host line in every block.
const std::string& SteamLikeConfig() {
    static const std::string config = Repeated(
        "\t\t\t\"Steam\"\r\n\t\t\t{\r\n"
        "\t\t\t\t\"CM\"\t\t\"1.2.3.4:27017;5.6.7.8:27018\"\r\n"
        "\t\t\t\t\tcm1-old.steamserver.net:27017\r\n"
        "\t\t\t\t\"SurveyDate\"\t\t\"2024-01-01\"\r\n"
        "\t\t\t\t\"PersonaName\"\t\t\"\xCF\xE3\xB8\xDB\xD3\xC3\xBB\xA7\"\r\n"
        "\t\t\t\t\"depots\"\t\t\"228983;228985;228986;228987;228988;228989;229000\"\r\n"
        "\t\t\t}\r\n");
    return config;
}

// A configuration that is mostly two-byte characters: key/value lines whose keys and values
// are code page 936 text, some with second bytes that look like ASCII ("\x95\x5C" ends in a
// backslash), between the same "CM" and CM host lines.
const std::string& TwoByteConfig() {
    static const std::string config = [] {
        // "你好", "世界", "欢迎", "表" (95 5C), "，".
        const std::string hello = "\xC4\xE3\xBA\xC3";
        const std::string world = "\xCA\xC0\xBD\xE7";
        const std::string welcome = "\xBB\xB6\xD3\xAD";
        const std::string table = "\x95\x5C";
        const std::string comma = "\xA3\xAC";
        auto line = [](const std::string& key, const std::string& value) {
            return "\t\t\t\t\"" + key + "\"\t\t\"" + value + "\"\r\n";
        };
        return Repeated(line(hello, world + comma + welcome + table) +
                        line(table + world, hello + hello + comma + world + world) +
                        line(welcome, table + table + table + hello) +
                        "\t\t\t\t\"CM\"\t\t\"1.2.3.4:27017;5.6.7.8:27018\"\r\n" +
                        line(world + hello, welcome + comma + welcome + comma + table) +
                        "\t\t\t\t\tcm1-old.steamserver.net:27017\r\n" +
                        line(comma + table, world + world + world + hello + welcome));
    }();
    return config;
}

void BM_Rewrite(benchmark::State& state, const std::string& (*input)()) {
    const std::string& config = input();
    for (auto _ : state) {
        std::string out = zandrel::steam::RewriteConfigText(config, "155.133.246.35:27019",
                                                            "ext1-mad1.steamserver.net:27017",
                                                            zandrel::data::kCmHostSuffix);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * config.size()));
}

void BM_MemchrLineScan(benchmark::State& state, const std::string& (*input)()) {
    const std::string& config = input();
    for (auto _ : state) {
        size_t lines = 0;
        const char* pos = config.data();
        const char* end = pos + config.size();
        while (const void* lf = std::memchr(pos, '\n', static_cast<size_t>(end - pos))) {
            ++lines;
            pos = static_cast<const char*>(lf) + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * config.size()));
}

BENCHMARK_CAPTURE(BM_Rewrite, steam_like, SteamLikeConfig)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemchrLineScan, steam_like, SteamLikeConfig)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rewrite, two_byte, TwoByteConfig)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemchrLineScan, two_byte, TwoByteConfig)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
