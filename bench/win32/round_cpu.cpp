// CPU time of one measuring round: the built-in catalogue's shape (52 addresses in 18
// regions) pointed at stand-in CMs on loopback addresses, most answering after 10 to 300 ms
// and some silent, so the round runs its full 2 seconds. The round runs on this thread and
// its thread time is read; the stand-ins run on threads of their own. A Windows program,
// measured under Wine; not a test.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "cpu_time.h"
#include "data/server_catalogue.h"
#include "data/server_list_file.h"
#include "net/region_figure.h"
#include "net/response_round.h"
#include "support/cm_stand_in.h"

namespace {

using zandrel::bench::ThreadCpuMilliseconds;
using zandrel::test_support::CmBehaviour;
using zandrel::test_support::StandInCm;

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // As many endpoints as the built-in catalogue has addresses; every seventh silent.
    std::vector<std::unique_ptr<StandInCm>> cms;
    std::vector<zandrel::data::ServerEndpoint> endpoints;
    size_t addresses = 0;
    for (const zandrel::data::CatalogueRegion& region : zandrel::data::BuiltInCatalogue()) {
        std::vector<std::string> one{region.servers};
        addresses += zandrel::net::MeasureTargets(one).front().size();
    }
    for (size_t i = 0; i < addresses; ++i) {
        const std::string address = "127.0.1." + std::to_string(i + 2);
        cms.push_back(StandInCm::Start(address.c_str(),
                                       i % 7 == 6 ? CmBehaviour::kSilent : CmBehaviour::kAnswer,
                                       static_cast<DWORD>(10 + (i * 37) % 290)));
        if (!cms.back()) {
            std::fprintf(stderr, "no stand-in on %s\n", address.c_str());
            return 1;
        }
        endpoints.push_back(*zandrel::data::ParseServerEndpoint(cms.back()->Endpoint()));
    }
    zandrel::files::SystemLibrary winsock;
    zandrel::files::UniqueHandle stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::vector<double> cpu;
    for (int run = 0; run < runs; ++run) {
        int answered = 0;
        const double before = ThreadCpuMilliseconds();
        const ULONGLONG wallBefore = ::GetTickCount64();
        zandrel::net::MeasureEndpoints(
            winsock, endpoints, zandrel::net::kAddressLimitMs, stop.Get(),
            [&](size_t, zandrel::net::AddressOutcome outcome) {
                answered += outcome.result == zandrel::net::AddressResult::kAnswered;
            });
        cpu.push_back(ThreadCpuMilliseconds() - before);
        std::printf("round %d: %zu addresses, %d answered, wall %llu ms, CPU %.1f ms\n", run + 1,
                    endpoints.size(), answered, ::GetTickCount64() - wallBefore, cpu.back());
    }
    std::sort(cpu.begin(), cpu.end());
    std::printf("median CPU time of one round: %.1f ms\n", cpu[cpu.size() / 2]);
    return 0;
}
