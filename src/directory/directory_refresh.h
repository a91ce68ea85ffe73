#pragma once

// A refresh of the server list from Steam's directory, asked on a worker thread of its own,
// so the window keeps answering. Windows only.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "directory/directory_fetch.h"
#include "files/unique_handle.h"

namespace zandrel::directory {

class DirectoryRefresh {
  public:
    DirectoryRefresh() = default;
    DirectoryRefresh(const DirectoryRefresh&) = delete;
    DirectoryRefresh& operator=(const DirectoryRefresh&) = delete;
    // Stops a running refresh and waits for its worker.
    ~DirectoryRefresh();

    // Asks `address` for every path (DirectoryFetch::Run) on a worker, which calls `onDone`
    // once the replies are in. False, and nothing started, while a refresh runs or when the
    // worker cannot be started. `onEachEnd` (when set) is called from other threads as each
    // request ends (DirectoryFetch::Run), before `onDone`.
    bool Start(DirectoryAddress address,
               std::vector<std::string> paths,
               std::function<void()> onDone,
               std::function<void()> onEachEnd = {});
    // True from Start until TakeReplies or Stop.
    [[nodiscard]] bool Running() const { return worker.Valid(); }
    // After onDone: waits for the worker to be gone and hands over its replies.
    std::vector<DirectoryReply> TakeReplies();
    // Ends a running refresh at once, for good: its requests are closed, onDone is not
    // called, and the worker has ended when this returns.
    void Stop();

  private:
    static DWORD WINAPI WorkerEntry(void* self);

    DirectoryFetch fetch;
    files::UniqueHandle worker;
    DirectoryAddress workAddress;
    std::vector<std::string> workPaths;
    std::function<void()> workDone;
    std::function<void()> workEachEnd;
    std::vector<DirectoryReply> replies;
    std::atomic<bool> stopped{false};
};

}  // namespace zandrel::directory
