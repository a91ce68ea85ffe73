/*
 * Runs fake TCP servers on a local address whose behaviour is fixed at the start. Start sets up
 * the socket and, unless the port is to refuse connections, two events and a thread. That thread
 * runs Serve, which owns the accepted sockets and sleeps until an answer falls due, a client
 * connects or the destructor signals the stop event. The connection counter is atomic because the
 * thread raises it while others read it.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "cm_stand_in.h"

#include <vector>

namespace zandrel::test_support {
namespace {

// A CM's first packet begins with its length (little-endian) and "VT01".
constexpr char kCmPacket[] = "\x14\x00\x00\x00VT01\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C";
// The senders use sizeof minus 1 for both texts: that drops the closing NUL yet keeps the zero
// bytes inside the packet, where strlen would stop after one byte.
constexpr char kOtherBytes[] = "HTTP/1.1 400 Bad Request\r\n\r\n";

// WSAStartup once for the test process; ws2_32 counts the calls.
bool StartWinsock() {
    // The static keeps the first result, so a failed startup is not tried again and later calls
    // return false as well.
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

struct Connection {
    SOCKET socket;
    ULONGLONG dueAt;  // when the answer goes out
    bool answered;
};

}  // namespace

std::unique_ptr<StandInCm> StandInCm::Start(const char* address,
                                            CmBehaviour behaviour,
                                            DWORD delayMs) {
    if (!StartWinsock()) {
        return nullptr;
    }
    std::unique_ptr<StandInCm> cm(new StandInCm());
    cm->behaviour = behaviour;
    cm->delayMs = delayMs;
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) {
        return nullptr;
    }
    // Stored at once, so that each early return below closes the socket through the destructor.
    cm->listener = listener;
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = 0;
    if (::inet_pton(AF_INET, address, &bound.sin_addr) != 1 ||
        ::bind(listener, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0) {
        return nullptr;
    }
    int length = sizeof bound;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length);
    // Binding to port 0 lets the system choose, so the real port is known only from getsockname;
    // it comes in network byte order.
    cm->endpoint = std::string(address) + ":" + std::to_string(::ntohs(bound.sin_port));
    if (behaviour == CmBehaviour::kClosed) {
        return cm;
    }
    cm->stop.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    cm->acceptEvent.Reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!cm->stop || !cm->acceptEvent || ::listen(listener, 16) != 0 ||
        ::WSAEventSelect(listener, cm->acceptEvent.Get(), FD_ACCEPT) != 0) {
        return nullptr;
    }
    // Started last, as Serve reads the fields set above without a lock. It gets the raw pointer,
    // which stays valid when the unique_ptr is moved to the caller.
    cm->thread.Reset(::CreateThread(nullptr, 0, ServeEntry, cm.get(), 0, nullptr));
    return cm->thread ? std::move(cm) : nullptr;
}

StandInCm::~StandInCm() {
    if (thread) {
        ::SetEvent(stop.Get());
        ::WaitForSingleObject(thread.Get(), INFINITE);
    }
    if (listener != ~uintptr_t{0}) {
        ::closesocket(static_cast<SOCKET>(listener));
    }
}

DWORD WINAPI StandInCm::ServeEntry(void* self) {
    static_cast<StandInCm*>(self)->Serve();
    return 0;
}

void StandInCm::Serve() {
    std::vector<Connection> open;
    const bool sends = behaviour == CmBehaviour::kAnswer || behaviour == CmBehaviour::kOtherBytes;
    for (;;) {
        // Sleep until the next answer is due, a connection comes or the stand-in stops.
        DWORD waitMs = INFINITE;
        const ULONGLONG now = ::GetTickCount64();
        for (Connection& connection : open) {
            if (connection.answered) {
                continue;
            }
            if (connection.dueAt <= now) {
                const char* bytes = behaviour == CmBehaviour::kAnswer ? kCmPacket : kOtherBytes;
                const int size = behaviour == CmBehaviour::kAnswer
                                     ? static_cast<int>(sizeof kCmPacket - 1)
                                     : static_cast<int>(sizeof kOtherBytes - 1);
                ::send(connection.socket, bytes, size, 0);
                connection.answered = true;
            } else {
                // The nearest due time wins: with answers due at ticks 1200 and 1500 and the clock
                // at 1050, the wait is 150 ms. With none pending it stays INFINITE.
                waitMs = std::min<DWORD>(waitMs, static_cast<DWORD>(connection.dueAt - now));
            }
        }
        const HANDLE events[2] = {stop.Get(), acceptEvent.Get()};
        // When both events are set the lower index is reported, so stopping goes before accepting.
        // A timeout matches neither branch and loops back to send what is due.
        const DWORD woke = ::WaitForMultipleObjects(2, events, FALSE, waitMs);
        if (woke == WAIT_OBJECT_0 || woke == WAIT_FAILED) {
            break;
        }
        if (woke == WAIT_OBJECT_0 + 1) {
            // One signal of the auto-reset event can stand for several clients, so all waiting
            // ones are taken. WSAEventSelect made the listener non-blocking, so accept fails
            // instead of hanging once none is left.
            for (;;) {
                SOCKET accepted = ::accept(static_cast<SOCKET>(listener), nullptr, nullptr);
                if (accepted == INVALID_SOCKET) {
                    break;
                }
                ++connections;
                // Behaviours that send nothing enter as already answered, which keeps them out of
                // the due-time scan while their sockets stay open.
                open.push_back({accepted, ::GetTickCount64() + delayMs, !sends});
            }
        }
    }
    for (const Connection& connection : open) {
        ::closesocket(connection.socket);
    }
}

}  // namespace zandrel::test_support
