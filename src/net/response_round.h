#pragma once

// Measuring the response times of CMs: one TCP connection to each address, all at once, on
// non-blocking sockets driven by one worker thread. Nothing is sent and nothing listens; the
// time counts from the start of a connection until its first 8 bytes form a CM header.
// ws2_32 is loaded from the system folder by the first round. Windows only.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "data/server_endpoint.h"
#include "files/system_library.h"
#include "files/unique_handle.h"
#include "net/region_figure.h"

namespace zandrel::net {

// How long one address may take to send its header.
inline constexpr uint32_t kAddressLimitMs = 2000;

// Connects to every endpoint at once and reports each one's outcome through `onOutcome`
// (index into `endpoints`, outcome) as soon as it is known; returns when every endpoint has
// one, or at once without further reports when `stop` is signalled. An endpoint that has not
// answered `limitMs` after its connection started has timed out. Without a usable network
// library every endpoint is unreachable. `winsock` is loaded here when it is not loaded yet.
void MeasureEndpoints(files::SystemLibrary& winsock,
                      const std::vector<data::ServerEndpoint>& endpoints,
                      uint32_t limitMs,
                      HANDLE stop,
                      const std::function<void(size_t, AddressOutcome)>& onOutcome);

// What a round tells its owner. Both are called on the worker thread.
struct RoundListener {
    // Region `region` (index into the round's regions) has its figure.
    std::function<void(size_t region, RegionFigure figure)> onRegionMeasured;
    // Every region has its figure; `fastest` is the one to mark (nullopt: none answered).
    std::function<void(std::optional<size_t> fastest)> onRoundEnded;
};

// One round at a time on a worker thread of its own. The worker is stopped and joined by
// Stop and by the destructor, so it never outlives the objects its listener reaches.
class ResponseRound {
  public:
    ResponseRound();
    ResponseRound(const ResponseRound&) = delete;
    ResponseRound& operator=(const ResponseRound&) = delete;
    ~ResponseRound();

    // Starts measuring the addresses of each region (see MeasureTargets). False, and nothing
    // started, while a round runs or when the worker cannot be started.
    bool Start(std::vector<std::vector<data::ServerEndpoint>> regions,
               RoundListener listener,
               uint32_t limitMs = kAddressLimitMs);
    // True from Start until the worker has finished (after onRoundEnded) or was stopped.
    [[nodiscard]] bool Running() const;
    // Ends a running round at once: its sockets are closed, the listener is not called again,
    // and the worker has ended when this returns.
    void Stop();

  private:
    static DWORD WINAPI WorkerEntry(void* self);
    void Work();
    void Join();

    files::UniqueHandle stopEvent;
    files::UniqueHandle worker;
    files::SystemLibrary winsock;  // loaded by the first worker, freed after the last
    std::vector<std::vector<data::ServerEndpoint>> roundRegions;
    RoundListener roundListener;
    uint32_t roundLimitMs = kAddressLimitMs;
};

}  // namespace zandrel::net
