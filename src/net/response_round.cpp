// The Winsock declarations come before <windows.h>; the functions themselves are never
// imported: they are looked up in ws2_32.dll loaded from the system folder.
#include <winsock2.h>

#include "net/response_round.h"

#include <cstring>
#include <utility>

#include "net/cm_header.h"

namespace zandrel::net {
namespace {

// The Winsock functions a round uses, found in the loaded library.
struct Winsock {
    // decltype reads only the declared type, so each pointer has the right signature and calling
    // convention without a link to the function.
    decltype(&::WSAStartup) startup = nullptr;
    decltype(&::WSACleanup) cleanup = nullptr;
    decltype(&::socket) openSocket = nullptr;
    decltype(&::closesocket) closeSocket = nullptr;
    decltype(&::connect) connect = nullptr;
    decltype(&::recv) receive = nullptr;
    decltype(&::WSAEventSelect) eventSelect = nullptr;
    decltype(&::WSAEnumNetworkEvents) enumNetworkEvents = nullptr;
    decltype(&::WSAGetLastError) lastError = nullptr;

    // True when the library is loaded and has every function.
    bool Bind(const files::SystemLibrary& library) {
        startup = library.Find<decltype(startup)>("WSAStartup");
        cleanup = library.Find<decltype(cleanup)>("WSACleanup");
        openSocket = library.Find<decltype(openSocket)>("socket");
        closeSocket = library.Find<decltype(closeSocket)>("closesocket");
        connect = library.Find<decltype(connect)>("connect");
        receive = library.Find<decltype(receive)>("recv");
        eventSelect = library.Find<decltype(eventSelect)>("WSAEventSelect");
        enumNetworkEvents = library.Find<decltype(enumNetworkEvents)>("WSAEnumNetworkEvents");
        lastError = library.Find<decltype(lastError)>("WSAGetLastError");
        // One absent function fails the whole table, so later code calls through the pointers
        // without checking them one by one.
        return startup && cleanup && openSocket && closeSocket && connect && receive &&
               eventSelect && enumNetworkEvents && lastError;
    }
};

// WSAStartup for one round, WSACleanup at its end.
class WinsockSession {
  public:
    explicit WinsockSession(const Winsock& winsock) : api(winsock) {
        WSADATA data{};
        // Asks for Winsock 2.2; zero means success. A failed startup must not be paired with a
        // cleanup, hence the flag.
        started = api.startup(MAKEWORD(2, 2), &data) == 0;
    }
    // A copy would call WSACleanup a second time for one startup.
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
    ~WinsockSession() {
        if (started) {
            api.cleanup();
        }
    }
    [[nodiscard]] bool Started() const { return started; }

  private:
    const Winsock& api;  // not owned
    bool started = false;
};

// One socket, closed exactly once.
class UniqueSocket {
  public:
    UniqueSocket() = default;
    UniqueSocket(const Winsock* winsock, SOCKET owned) : api(winsock), socket(owned) {}
    UniqueSocket(const UniqueSocket&) = delete;
    UniqueSocket& operator=(const UniqueSocket&) = delete;
    // The source is left with INVALID_SOCKET, so only the new owner closes the handle.
    UniqueSocket(UniqueSocket&& other) noexcept
        : api(other.api), socket(std::exchange(other.socket, INVALID_SOCKET)) {}
    UniqueSocket& operator=(UniqueSocket&& other) noexcept {
        // Without this check a self-move would close the very socket it is meant to keep.
        if (this != &other) {
            Close();
            api = other.api;
            socket = std::exchange(other.socket, INVALID_SOCKET);
        }
        return *this;
    }
    ~UniqueSocket() { Close(); }

    [[nodiscard]] SOCKET Get() const { return socket; }
    [[nodiscard]] bool Valid() const { return socket != INVALID_SOCKET; }
    void Close() {
        if (socket != INVALID_SOCKET) {
            // The member is emptied before the call, so a second Close does nothing. `api` is set
            // whenever the socket is valid, since both are always assigned together.
            api->closeSocket(std::exchange(socket, INVALID_SOCKET));
        }
    }

  private:
    const Winsock* api = nullptr;  // not owned
    SOCKET socket = INVALID_SOCKET;
};

// One connection of a round.
struct Probe {
    UniqueSocket socket;
    LONGLONG started = 0;  // performance-counter ticks at the start of the connection
    CmHeaderReader header;
    bool settled = false;
};

LONGLONG Now() {
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    return now.QuadPart;
}

LONGLONG TicksPerSecond() {
    LARGE_INTEGER frequency{};
    ::QueryPerformanceFrequency(&frequency);
    // The fallback keeps the divisions by the frequency away from zero.
    return frequency.QuadPart > 0 ? frequency.QuadPart : 1;
}

// Network byte order without ws2_32's own htons and htonl.
u_short PortInNetworkOrder(uint16_t port) {
    // Port 27017 is 0x6989 and is stored as the bytes 69 89, whatever the byte order of the
    // machine.
    const unsigned char bytes[2] = {static_cast<unsigned char>(port >> 8),
                                    static_cast<unsigned char>(port)};
    u_short value = 0;
    memcpy(&value, bytes, sizeof value);
    return value;
}

// Takes the address with its first part in the highest byte: 0x01020304 is stored as 01 02 03 04.
u_long AddressInNetworkOrder(uint32_t address) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(address >> 24), static_cast<unsigned char>(address >> 16),
        static_cast<unsigned char>(address >> 8), static_cast<unsigned char>(address)};
    u_long value = 0;
    memcpy(&value, bytes, sizeof value);
    return value;
}

// Follows the connections of one round from start to outcome. Connect is called once for each
// index; after that the caller alternates SettleTimeouts, a wait on the shared event, and Poll
// until Pending is 0. Every ending goes through Settle, which reports it. There is no lock, so all
// calls belong on one thread.
class Measurement {
  public:
    Measurement(const Winsock& winsock,
                size_t count,
                uint32_t limitMs,
                const std::function<void(size_t, AddressOutcome)>& report)
        : api(winsock),
          probes(count),
          pending(count),
          frequency(TicksPerSecond()),
          limitTicks(static_cast<LONGLONG>(limitMs) * frequency / 1000),
          onOutcome(report) {}

    // Creates the socket of endpoint `index` and starts its connection.
    void Connect(size_t index, const data::ServerEndpoint& endpoint, HANDLE network) {
        Probe& probe = probes[index];
        probe.started = Now();
        probe.socket = UniqueSocket(&api, api.openSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        // WSAEventSelect makes the socket non-blocking; all sockets share one event.
        if (!probe.socket.Valid() ||
            api.eventSelect(probe.socket.Get(), network, FD_CONNECT | FD_READ | FD_CLOSE) != 0) {
            Settle(index, {AddressResult::kUnreachable, 0});
            return;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = PortInNetworkOrder(endpoint.port);
        address.sin_addr.s_addr = AddressInNetworkOrder(endpoint.address);
        // Taken again right before connect, so that creating the socket does not count towards the
        // response time.
        probe.started = Now();
        // On a non-blocking socket WSAEWOULDBLOCK means that the connection is under way; its end
        // arrives later as FD_CONNECT. Any other error is final.
        if (api.connect(probe.socket.Get(), reinterpret_cast<const sockaddr*>(&address),
                        sizeof address) != 0 &&
            api.lastError() != WSAEWOULDBLOCK) {
            Settle(index, {AddressResult::kUnreachable, 0});
        }
    }

    // Takes in what happened on every open connection since the last look.
    void Poll() {
        // The shared event does not tell which socket woke it, so each open one is asked. Settled
        // probes are skipped because their sockets are closed.
        for (size_t index = 0; index < probes.size(); ++index) {
            if (!probes[index].settled) {
                PollOne(index);
            }
        }
    }

    // Settles every connection past its limit as timed out; returns the milliseconds until
    // the next limit (0 when nothing is pending).
    DWORD SettleTimeouts() {
        const LONGLONG now = Now();
        // 0 stands for "none found yet", which is unambiguous because only positive remainders are
        // stored. With 10,000,000 ticks per second, 15,000 ticks left are 1.5 ms and give a wait
        // of 2 ms.
        LONGLONG nearest = 0;
        for (size_t index = 0; index < probes.size(); ++index) {
            if (probes[index].settled) {
                continue;
            }
            const LONGLONG left = probes[index].started + limitTicks - now;
            if (left <= 0) {
                Settle(index, {AddressResult::kTimedOut, 0});
            } else if (nearest == 0 || left < nearest) {
                nearest = left;
            }
        }
        // Rounded up, so the wait does not wake just before the limit.
        return static_cast<DWORD>((nearest * 1000 + frequency - 1) / frequency);
    }

    // Settle ignores probes that already have an outcome, so those reported earlier stand and only
    // the open ones get `result`.
    void SettleAll(AddressResult result) {
        for (size_t index = 0; index < probes.size(); ++index) {
            Settle(index, {result, 0});
        }
    }

    [[nodiscard]] size_t Pending() const { return pending; }

  private:
    void PollOne(size_t index) {
        Probe& probe = probes[index];
        WSANETWORKEVENTS events{};
        // Reads and clears this socket's recorded events. The null event argument leaves the
        // shared event alone, since MeasureEndpoints has already reset it for the whole pass;
        // resetting it again here could hide news from another socket.
        if (api.enumNetworkEvents(probe.socket.Get(), nullptr, &events) != 0 ||
            ((events.lNetworkEvents & FD_CONNECT) && events.iErrorCode[FD_CONNECT_BIT] != 0)) {
            Settle(index, {AddressResult::kUnreachable, 0});
            return;
        }
        // A connection that has only been established proves nothing yet: the probe waits for
        // bytes, or for its limit.
        if (!(events.lNetworkEvents & (FD_READ | FD_CLOSE))) {
            return;
        }
        // Read only the header's missing bytes, until the socket has no more for now.
        while (probe.header.Verdict() == HeaderVerdict::kIncomplete) {
            char buffer[kCmHeaderBytes];
            const int got = api.receive(probe.socket.Get(), buffer,
                                        static_cast<int>(probe.header.Missing()), 0);
            if (got > 0) {
                // The header may come in pieces over several polls; the probe's reader keeps what
                // has arrived so far.
                probe.header.Add(std::string_view(buffer, static_cast<size_t>(got)));
            } else if (got == 0 || api.lastError() != WSAEWOULDBLOCK) {
                break;  // closed (or reset) before a whole header
            } else {
                // FD_CLOSE is announced once and was cleared by the call above. Returning here in
                // spite of it would leave the probe waiting until its limit for bytes that cannot
                // come.
                if (!(events.lNetworkEvents & FD_CLOSE)) {
                    return;  // more may come
                }
                break;
            }
        }
        if (probe.header.Verdict() == HeaderVerdict::kCmHeader) {
            const LONGLONG elapsed = Now() - probe.started;
            // A poll can run late, after the limit has passed but before SettleTimeouts has
            // looked, so the limit is checked here too. It also bounds the result below to
            // `limitMs`, which fits 32 bits. Fractions are dropped: 437,500 ticks at 10,000,000
            // per second are 43 ms.
            if (elapsed > limitTicks) {
                Settle(index, {AddressResult::kTimedOut, 0});
            } else {
                Settle(index, {AddressResult::kAnswered,
                               static_cast<uint32_t>(elapsed * 1000 / frequency)});
            }
            return;
        }
        // Reached with a header that is still incomplete on a closed connection, or with bytes
        // that were judged not to be one.
        Settle(index, {AddressResult::kUnreachable, 0});
    }

    // The only place where a probe ends. The first outcome wins, so `pending` drops once for each
    // probe and cannot pass zero. The socket is closed and the counters are up to date before the
    // listener is called, so they stay right even if it throws.
    void Settle(size_t index, AddressOutcome outcome) {
        Probe& probe = probes[index];
        if (probe.settled) {
            return;
        }
        probe.settled = true;
        probe.socket.Close();
        --pending;
        onOutcome(index, outcome);
    }

    const Winsock& api;  // not owned
    std::vector<Probe> probes;
    // The number of probes whose `settled` is still false.
    size_t pending;
    // Must stay declared before `limitTicks`: members are initialized in this order, and the limit
    // is computed from the frequency. 2000 ms at 10,000,000 ticks per second are 20,000,000 ticks.
    LONGLONG frequency;
    LONGLONG limitTicks;
    // A reference to the caller's function, which must outlive this object.
    const std::function<void(size_t, AddressOutcome)>& onOutcome;  // not owned
};

// A wait of zero only looks. The stop event is manual-reset, so looking does not clear it and
// later checks still see it.
bool Signalled(HANDLE event) {
    return ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

}  // namespace

void MeasureEndpoints(files::SystemLibrary& winsock,
                      const std::vector<data::ServerEndpoint>& endpoints,
                      uint32_t limitMs,
                      HANDLE stop,
                      const std::function<void(size_t, AddressOutcome)>& onOutcome) {
    if (!winsock) {
        winsock = files::SystemLibrary::Load(L"ws2_32.dll");
    }
    Winsock api;
    const bool bound = api.Bind(winsock);
    Measurement measurement(api, endpoints.size(), limitMs, onOutcome);
    // Checked ahead of the failure paths below, so a round that is already stopped reports
    // nothing, not even unreachable addresses.
    if (Signalled(stop)) {
        return;
    }
    if (!bound) {
        // Works without the library: no probe has a socket yet, so Settle closes nothing through
        // the null pointers.
        measurement.SettleAll(AddressResult::kUnreachable);
        return;
    }
    const WinsockSession session(api);
    // Manual-reset, so that it stays set until the loop below clears it ahead of a poll.
    files::UniqueHandle network(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!session.Started() || !network) {
        measurement.SettleAll(AddressResult::kUnreachable);
        return;
    }
    for (size_t index = 0; index < endpoints.size(); ++index) {
        // Connect does not wait for its connection, so all of them run side by side, each with its
        // own start time.
        measurement.Connect(index, endpoints[index], network.Get());
    }
    while (measurement.Pending() > 0) {
        // Limits come first, so the wait is never longer than the nearest one. This may settle the
        // last probes, hence the second look at Pending. When the wait itself times out, no branch
        // below applies and the next pass settles what is due.
        const DWORD waitMs = measurement.SettleTimeouts();
        if (measurement.Pending() == 0) {
            break;
        }
        // With both events set, the wait returns the lower index, so a stop goes ahead of network
        // news.
        const HANDLE events[2] = {stop, network.Get()};
        const DWORD woke = ::WaitForMultipleObjects(2, events, FALSE, waitMs);
        if (woke == WAIT_OBJECT_0) {
            return;
        }
        if (woke == WAIT_OBJECT_0 + 1) {
            // Reset before looking, so an event that comes during the look wakes the next wait.
            ::ResetEvent(network.Get());
            measurement.Poll();
        } else if (woke == WAIT_FAILED) {
            // Settling everything ends the loop; otherwise a wait that keeps failing would spin.
            measurement.SettleAll(AddressResult::kUnreachable);
        }
    }
}

// Manual-reset, because one stop is looked at several times: in the wait of MeasureEndpoints and
// again at the end of Work.
ResponseRound::ResponseRound() : stopEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

ResponseRound::~ResponseRound() {
    Stop();
}

bool ResponseRound::Start(std::vector<std::vector<data::ServerEndpoint>> regions,
                          RoundListener listener,
                          uint32_t limitMs) {
    if (Running() || !stopEvent) {
        return false;
    }
    // The previous worker may have finished by itself and left its handle behind. The stop event
    // stays set after a Stop, so it is reset before the new thread starts, or the round would end
    // at once. The fields below need no lock, since no worker runs while they are written.
    Join();
    ::ResetEvent(stopEvent.Get());
    roundRegions = std::move(regions);
    roundListener = std::move(listener);
    roundLimitMs = limitMs;
    // A small stack: the worker keeps its data on the heap.
    worker.Reset(::CreateThread(nullptr, 256 * 1024, WorkerEntry, this,
                                STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    return worker.Valid();
}

bool ResponseRound::Running() const {
    // A thread handle becomes signalled when its thread ends, so a timeout of the zero wait means
    // that it still runs.
    return worker && ::WaitForSingleObject(worker.Get(), 0) == WAIT_TIMEOUT;
}

void ResponseRound::Stop() {
    // Join empties the handle, so a second Stop, or the destructor after a Stop, does nothing.
    if (worker) {
        ::SetEvent(stopEvent.Get());
        Join();
    }
}

void ResponseRound::Join() {
    if (worker) {
        ::WaitForSingleObject(worker.Get(), INFINITE);
        worker.Reset();
    }
}

DWORD WINAPI ResponseRound::WorkerEntry(void* self) {
    // Nothing may leave the thread by an exception: a failed round just ends.
    try {
        // An exception that ends the work early also skips onRoundEnded; the owner then learns of
        // the end only from Running.
        static_cast<ResponseRound*>(self)->Work();
    } catch (...) {
    }
    return 0;
}

void ResponseRound::Work() {
    std::vector<size_t> counts;
    std::vector<data::ServerEndpoint> endpoints;
    // Flattens the regions into one list and remembers where each endpoint came from. Regions with
    // 2, 0 and 1 addresses give the owners (0,0), (0,1), (2,0).
    std::vector<std::pair<size_t, size_t>> owners;  // (region, address) of each endpoint
    for (size_t region = 0; region < roundRegions.size(); ++region) {
        counts.push_back(roundRegions[region].size());
        for (size_t address = 0; address < roundRegions[region].size(); ++address) {
            endpoints.push_back(roundRegions[region][address]);
            owners.emplace_back(region, address);
        }
    }
    RoundTally tally(counts);
    for (size_t region = 0; region < counts.size(); ++region) {
        // No endpoint will ever report for an empty region, so its figure goes out before the
        // measuring starts.
        if (counts[region] == 0 && roundListener.onRegionMeasured) {
            roundListener.onRegionMeasured(region, tally.Figures()[region]);
        }
    }
    MeasureEndpoints(winsock, endpoints, roundLimitMs, stopEvent.Get(),
                     [&](size_t index, AddressOutcome outcome) {
                         const auto [region, address] = owners[index];
                         // Holds a value only for the region's last address, so the listener hears
                         // of each region once.
                         const std::optional<RegionFigure> figure =
                             tally.Record(region, address, outcome);
                         if (figure && roundListener.onRegionMeasured) {
                             roundListener.onRegionMeasured(region, *figure);
                         }
                     });
    // A stopped round leaves regions unmeasured, so no fastest one is named for it.
    if (!Signalled(stopEvent.Get()) && roundListener.onRoundEnded) {
        roundListener.onRoundEnded(FastestRegion(tally.Figures()));
    }
}

}  // namespace zandrel::net
