#include "net/response_round.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/server_endpoint.h"
#include "support/cm_stand_in.h"

namespace zandrel::net {
namespace {

using test_support::CmBehaviour;
using test_support::StandInCm;

data::ServerEndpoint EndpointOf(const StandInCm& cm) {
    return *data::ParseServerEndpoint(cm.Endpoint());
}

std::unique_ptr<StandInCm> Cm(const char* address, CmBehaviour behaviour, DWORD delayMs = 0) {
    std::unique_ptr<StandInCm> cm = StandInCm::Start(address, behaviour, delayMs);
    EXPECT_NE(cm, nullptr) << "no stand-in on " << address;
    return cm;
}

ULONGLONG Now() {
    return ::GetTickCount64();
}

// A limit longer than the program's, so that answers can lie seconds apart within it: on a
// busy machine a thread can wait for hundreds of milliseconds before it runs.
constexpr uint32_t kWideLimitMs = 6000;

TEST(MeasureEndpoints, EachKindOfPeerAllAtOnce) {
    const auto fast = Cm("127.0.0.2", CmBehaviour::kAnswer, 50);
    const auto middle = Cm("127.0.0.3", CmBehaviour::kAnswer, 1500);
    const auto slow = Cm("127.0.0.4", CmBehaviour::kAnswer, 3000);
    const auto silent = Cm("127.0.0.5", CmBehaviour::kSilent);
    const auto other = Cm("127.0.0.6", CmBehaviour::kOtherBytes, 50);
    const auto closed = Cm("127.0.0.7", CmBehaviour::kClosed);
    const auto late = Cm("127.0.0.8", CmBehaviour::kAnswer, kWideLimitMs + 4000);
    ASSERT_TRUE(fast && middle && slow && silent && other && closed && late);
    const std::vector<data::ServerEndpoint> endpoints = {
        EndpointOf(*slow),   EndpointOf(*silent), EndpointOf(*fast), EndpointOf(*other),
        EndpointOf(*closed), EndpointOf(*middle), EndpointOf(*late)};

    files::SystemLibrary winsock;
    files::UniqueHandle stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::map<size_t, AddressOutcome> outcomes;
    std::map<size_t, ULONGLONG> settledAfter;
    const ULONGLONG started = Now();
    MeasureEndpoints(winsock, endpoints, kWideLimitMs, stop.Get(),
                     [&](size_t index, AddressOutcome outcome) {
                         EXPECT_FALSE(outcomes.contains(index)) << "reported twice: " << index;
                         outcomes[index] = outcome;
                         settledAfter[index] = Now() - started;
                     });

    ASSERT_EQ(outcomes.size(), endpoints.size());
    EXPECT_TRUE(winsock.Loaded());
    for (size_t answered : {0u, 2u, 5u}) {
        EXPECT_EQ(outcomes[answered].result, AddressResult::kAnswered) << answered;
        EXPECT_LE(outcomes[answered].milliseconds, kWideLimitMs);
    }
    // The figures come in the order of the delays, and none before its delay.
    EXPECT_LT(outcomes[2].milliseconds, outcomes[5].milliseconds);
    EXPECT_LT(outcomes[5].milliseconds, outcomes[0].milliseconds);
    EXPECT_GE(outcomes[0].milliseconds + 20, 3000u);
    // The silent one and the one that answers too late time out, not before the limit.
    EXPECT_EQ(outcomes[1].result, AddressResult::kTimedOut);
    EXPECT_EQ(outcomes[6].result, AddressResult::kTimedOut);
    EXPECT_GE(settledAfter[1] + 20, kWideLimitMs);
    EXPECT_EQ(outcomes[3].result, AddressResult::kUnreachable);
    EXPECT_EQ(outcomes[4].result, AddressResult::kUnreachable);
    // All at once: the fast one, listed after the slow and the silent one, is not held up by
    // them (one after the other, it would wait for the slow answer and the silent limit).
    EXPECT_LT(settledAfter[2], settledAfter[0]);
    EXPECT_LT(settledAfter[0], settledAfter[1]);
    for (const auto& cm : {&fast, &middle, &slow, &silent, &other, &late}) {
        EXPECT_EQ((*cm)->Connections(), 1) << (*cm)->Endpoint();
    }
}

// Collects what a round's listener hears, from the worker thread.
struct Heard {
    std::mutex lock;
    std::map<size_t, RegionFigure> figures;
    int measuredCalls = 0;
    std::optional<std::optional<size_t>> fastest;
    files::UniqueHandle ended{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};

    RoundListener Listener() {
        return {.onRegionMeasured =
                    [this](size_t region, RegionFigure figure) {
                        std::lock_guard<std::mutex> hold(lock);
                        figures[region] = figure;
                        ++measuredCalls;
                    },
                .onRoundEnded =
                    [this](std::optional<size_t> mark) {
                        {
                            std::lock_guard<std::mutex> hold(lock);
                            fastest = mark;
                        }
                        ::SetEvent(ended.Get());
                    }};
    }
};

TEST(ResponseRound, RegionFiguresAndTheFastest) {
    const auto a1 = Cm("127.0.0.2", CmBehaviour::kAnswer, 2500);
    const auto a2 = Cm("127.0.0.3", CmBehaviour::kSilent);
    const auto b1 = Cm("127.0.0.4", CmBehaviour::kAnswer, 50);
    const auto c1 = Cm("127.0.0.5", CmBehaviour::kClosed);
    const auto c2 = Cm("127.0.0.6", CmBehaviour::kOtherBytes, 0);
    const auto d1 = Cm("127.0.0.7", CmBehaviour::kSilent);
    const auto d2 = Cm("127.0.0.8", CmBehaviour::kClosed);
    ASSERT_TRUE(a1 && a2 && b1 && c1 && c2 && d1 && d2);
    std::vector<std::vector<data::ServerEndpoint>> regions = {{EndpointOf(*a1), EndpointOf(*a2)},
                                                              {EndpointOf(*b1)},
                                                              {EndpointOf(*c1), EndpointOf(*c2)},
                                                              {EndpointOf(*d1), EndpointOf(*d2)},
                                                              {}};

    Heard heard;
    ResponseRound round;
    ASSERT_TRUE(round.Start(regions, heard.Listener(), kWideLimitMs));
    EXPECT_TRUE(round.Running());
    // One round at a time.
    EXPECT_FALSE(round.Start(regions, heard.Listener()));
    ASSERT_EQ(::WaitForSingleObject(heard.ended.Get(), 60000), WAIT_OBJECT_0);
    round.Stop();

    std::lock_guard<std::mutex> hold(heard.lock);
    EXPECT_EQ(heard.measuredCalls, 5);
    EXPECT_EQ(heard.figures[0].kind, FigureKind::kAnswered);
    EXPECT_EQ(heard.figures[1].kind, FigureKind::kAnswered);
    EXPECT_LT(heard.figures[1].milliseconds, heard.figures[0].milliseconds);
    EXPECT_EQ(heard.figures[2].kind, FigureKind::kUnreachable);
    EXPECT_EQ(heard.figures[3].kind, FigureKind::kTimedOut);
    EXPECT_EQ(heard.figures[4].kind, FigureKind::kUnreachable);
    EXPECT_EQ(heard.fastest, std::optional<std::optional<size_t>>(1u));
}

// Nothing of this round can end by itself while the test runs, however late the test thread
// gets to Stop: a Stop that let the round run on would report its figures when the limit
// ran out, and one that did not silence the round would report its end.
TEST(ResponseRound, StopEndsARoundAtOnceAndSilencesIt) {
    constexpr uint32_t kLongLimitMs = 120000;
    const auto silent = Cm("127.0.0.2", CmBehaviour::kSilent);
    const auto answer = Cm("127.0.0.3", CmBehaviour::kAnswer, 2 * kLongLimitMs);
    ASSERT_TRUE(silent && answer);
    Heard heard;
    ResponseRound round;
    ASSERT_TRUE(round.Start({{EndpointOf(*silent)}, {EndpointOf(*answer)}}, heard.Listener(),
                            kLongLimitMs));
    // Until both stand-ins have the connection, within a generous bound.
    for (int poll = 0; poll < 2000 && (silent->Connections() == 0 || answer->Connections() == 0);
         ++poll) {
        ::Sleep(10);
    }
    ASSERT_EQ(silent->Connections(), 1);
    ASSERT_EQ(answer->Connections(), 1);
    round.Stop();
    EXPECT_FALSE(round.Running());
    std::lock_guard<std::mutex> hold(heard.lock);
    EXPECT_EQ(heard.measuredCalls, 0);
    EXPECT_FALSE(heard.fastest.has_value());
    EXPECT_EQ(::WaitForSingleObject(heard.ended.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // A new round can start after a stop.
    EXPECT_TRUE(round.Start({}, {}));
}

}  // namespace
}  // namespace zandrel::net
