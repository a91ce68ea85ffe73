#include "directory/directory_refresh.h"

#include <utility>

namespace zandrel::directory {

DirectoryRefresh::~DirectoryRefresh() {
    Stop();
}

bool DirectoryRefresh::Start(DirectoryAddress address,
                             std::vector<std::string> paths,
                             std::function<void()> onDone,
                             std::function<void()> onEachEnd) {
    if (worker || stopped) {
        return false;
    }
    workAddress = std::move(address);
    workPaths = std::move(paths);
    workDone = std::move(onDone);
    workEachEnd = std::move(onEachEnd);
    replies.clear();
    worker.Reset(::CreateThread(nullptr, 0, WorkerEntry, this, 0, nullptr));
    return worker.Valid();
}

DWORD WINAPI DirectoryRefresh::WorkerEntry(void* self) {
    auto* refresh = static_cast<DirectoryRefresh*>(self);
    refresh->replies =
        refresh->fetch.Run(refresh->workAddress, refresh->workPaths, refresh->workEachEnd);
    if (!refresh->stopped) {
        refresh->workDone();
    }
    return 0;
}

std::vector<DirectoryReply> DirectoryRefresh::TakeReplies() {
    if (worker) {
        ::WaitForSingleObject(worker.Get(), INFINITE);
        worker.Reset();
    }
    return std::move(replies);
}

void DirectoryRefresh::Stop() {
    stopped = true;
    fetch.Stop();
    if (worker) {
        ::WaitForSingleObject(worker.Get(), INFINITE);
        worker.Reset();
    }
}

}  // namespace zandrel::directory
