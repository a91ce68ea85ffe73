#pragma once

// Stand-ins for Steam connection managers, for the measuring tests: each listens on an
// address of 127.0.0.0/8 (all of it reaches the loopback device), at a port the system picks,
// and treats every connection the same way. Nothing of it reaches another machine.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "files/unique_handle.h"

namespace zandrel::test_support {

enum class CmBehaviour {
    kAnswer,      // sends a CM packet header (and a little more) after the delay
    kSilent,      // accepts and never sends
    kOtherBytes,  // sends an HTTP status line after the delay
    kClosed,      // the port is taken but not listening: every connection is refused
};

class StandInCm {
  public:
    // A stand-in on `address` (as "127.0.0.2"); null when it cannot be set up.
    static std::unique_ptr<StandInCm> Start(const char* address,
                                            CmBehaviour behaviour,
                                            DWORD delayMs = 0);
    StandInCm(const StandInCm&) = delete;
    StandInCm& operator=(const StandInCm&) = delete;
    // Closes every connection and the port, and ends the stand-in's thread.
    ~StandInCm();

    // "<address>:<port>", as a server list names it.
    [[nodiscard]] const std::string& Endpoint() const { return endpoint; }
    // Connections accepted so far.
    [[nodiscard]] int Connections() const { return connections.load(); }

  private:
    StandInCm() = default;
    static DWORD WINAPI ServeEntry(void* self);
    void Serve();

    CmBehaviour behaviour = CmBehaviour::kSilent;
    DWORD delayMs = 0;
    std::string endpoint;
    uintptr_t listener = ~uintptr_t{0};  // a SOCKET
    files::UniqueHandle stop;
    files::UniqueHandle acceptEvent;
    files::UniqueHandle thread;
    std::atomic<int> connections{0};
};

}  // namespace zandrel::test_support
