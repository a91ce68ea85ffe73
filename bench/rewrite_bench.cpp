// The configuration rewrite on a 16 MB configuration, beside a plain memchr scan for the LFs
// of the same bytes: the floor that any line-by-line pass over the text has to pay.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "data/server_catalogue.h"
#include "steam/config_rewrite.h"

namespace {

constexpr size_t kConfigSize = 16u << 20;

// A Steam-like configuration: nested key/value lines, some of them with two-byte text, with a
// "CM" line and a CM host line in every block.
const std::string& Config() {
    static const std::string config = [] {
        const std::string block =
            "\t\t\t\"Steam\"\r\n\t\t\t{\r\n"
            "\t\t\t\t\"CM\"\t\t\"1.2.3.4:27017;5.6.7.8:27018\"\r\n"
            "\t\t\t\t\tcm1-old.steamserver.net:27017\r\n"
            "\t\t\t\t\"SurveyDate\"\t\t\"2024-01-01\"\r\n"
            "\t\t\t\t\"PersonaName\"\t\t\"\xCF\xE3\xB8\xDB\xD3\xC3\xBB\xA7\"\r\n"
            "\t\t\t\t\"depots\"\t\t\"228983;228985;228986;228987;228988;228989;229000\"\r\n"
            "\t\t\t}\r\n";
        std::string text;
        text.reserve(kConfigSize + block.size());
        while (text.size() < kConfigSize) {
            text.append(block);
        }
        return text;
    }();
    return config;
}

void BM_Rewrite(benchmark::State& state) {
    const std::string& config = Config();
    for (auto _ : state) {
        std::string out = zandrel::steam::RewriteConfigText(config, "155.133.246.35:27019",
                                                            "ext1-mad1.steamserver.net:27017",
                                                            zandrel::data::kCmHostSuffix);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * config.size()));
}

void BM_MemchrLineScan(benchmark::State& state) {
    const std::string& config = Config();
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

BENCHMARK(BM_Rewrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrLineScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
