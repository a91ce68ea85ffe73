#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "directory/directory_address.h"
#include "directory/refresh_outcome.h"

// Asking Steam's directory over HTTP(S): WinHTTP, loaded on demand from the system folder,
// with the system's proxy settings. Windows only.
namespace zandrel::directory {

// Each request ends within this time; a whole run ends within kRunLimitMs, whatever the
// network and the HTTP library do.
inline constexpr unsigned long kRequestLimitMs = 10000;
inline constexpr unsigned long kRunLimitMs = 15000;

class DirectoryFetch {
  public:
    DirectoryFetch();
    ~DirectoryFetch();
    DirectoryFetch(const DirectoryFetch&) = delete;
    DirectoryFetch& operator=(const DirectoryFetch&) = delete;

    // Sends "GET <path>" to `address` for every path at once and returns when every request
    // has ended: one reply per path, in order. A body is read up to kMaxAnswerBytes; a longer
    // one gives kTooLarge. A request not done after kRequestLimitMs, or when Stop is called,
    // is closed and gives kTimeout. Blocks; one Run at a time. `onEachEnd` (when set) is
    // called once for every request sent as it ends, answered or failed, on whichever thread
    // ends it.
    std::vector<DirectoryReply> Run(const DirectoryAddress& address,
                                    const std::vector<std::string>& paths,
                                    std::function<void()> onEachEnd = {});

    // From any thread: makes the current (or next) Run end at once.
    void Stop();

  private:
    struct Signals;
    std::unique_ptr<Signals> signals;
};

}  // namespace zandrel::directory
