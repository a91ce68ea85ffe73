#include "app/start/single_instance.h"

#include <windows.h>

#include <utility>

#include "files/unique_handle.h"

namespace zandrel::app {
namespace {

// In the session's own namespace ("Local\"), so that each Windows session has its own Zandrel.
constexpr wchar_t kInstanceMutexName[] = L"Local\\Zandrel";
// The record of the instance that holds the mutex: its process and its main window.
constexpr wchar_t kInstanceRecordName[] = L"Local\\Zandrel.Instance";
// Sent by a later start to the window named in the record. wParam: kFirstAsk or kAskAgain.
constexpr UINT kBringToFrontMessage = WM_APP + 0x3B0;
constexpr WPARAM kAskAgain = 0;
constexpr WPARAM kFirstAsk = 1;
constexpr LRESULT kBroughtToFrontReply = 0x5A444C31;  // "ZDL1"
constexpr LRESULT kBusyReply = 0x5A444C42;            // "ZDLB"
// How long an answer may take, and how long the first instance may go without naming a window.
constexpr DWORD kAnswerLimitMs = 2000;
// How long a later start waits for the mutex between two looks at the record, and between two
// asks of a busy window.
constexpr DWORD kLookIntervalMs = 20;
constexpr DWORD kBusyIntervalMs = 100;

// What the record names: a window of the process that holds the mutex, or none.
struct Named {
    DWORD processId = 0;
    HWND window = nullptr;  // not owned; null when the record names no live window of processId
};

// The record in a small shared memory block of its own name. Only the instance that holds the
// mutex writes it; the fields are 32 bits each, written and read whole.
class InstanceRecord {
  public:
    // For the instance that holds the mutex: makes the record, or opens the one that waiting
    // starts keep open, for writing; false when neither can be had.
    bool Create() {
        mapping.Reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                           sizeof(Fields), kInstanceRecordName));
        return Map(FILE_MAP_READ | FILE_MAP_WRITE);
    }
    // For a later start: opens the record for reading; false while there is none.
    bool Open() {
        mapping.Reset(::OpenFileMappingW(FILE_MAP_READ, FALSE, kInstanceRecordName));
        return Map(FILE_MAP_READ);
    }
    [[nodiscard]] bool IsOpen() const { return view.Valid(); }
    void Close() {
        view.Reset();
        mapping.Reset();
    }

    // Names `window` (null: none) of this process. A reader that meets the record half
    // written sees a window of another process than the one named, which it takes for none.
    void Write(HWND window) {
        Fields* fields = static_cast<Fields*>(view.Get());
        ::InterlockedExchange(&fields->window, HandleToLong(window));
        ::InterlockedExchange(&fields->processId, static_cast<LONG>(::GetCurrentProcessId()));
    }

    [[nodiscard]] Named Read() const {
        const auto* fields = static_cast<const volatile Fields*>(view.Get());
        Named named;
        named.processId = static_cast<DWORD>(fields->processId);
        HWND window = static_cast<HWND>(LongToHandle(fields->window));
        DWORD windowProcess = 0;
        if (window != nullptr && ::GetWindowThreadProcessId(window, &windowProcess) != 0 &&
            windowProcess == named.processId && windowProcess != ::GetCurrentProcessId()) {
            named.window = window;
        }
        return named;
    }

  private:
    struct Fields {
        LONG processId;
        LONG window;  // an HWND, whose 32 low bits are its whole value in every process
    };

    bool Map(DWORD access) {
        view.Reset();
        if (mapping) {
            view.Reset(::MapViewOfFile(mapping.Get(), access, 0, 0, sizeof(Fields)));
        }
        if (!view) {
            mapping.Reset();
        }
        return view.Valid();
    }

    files::UniqueHandle mapping;
    files::UniqueMappedView view;
};

// The mutex and the record of this instance while it holds the mutex; both empty otherwise.
files::UniqueHandle instanceMutex;
InstanceRecord ownRecord;

bool Acquired(HANDLE mutex, DWORD waitMs) {
    const DWORD wait = ::WaitForSingleObject(mutex, waitMs);
    // Abandoned: the holder ended without letting go, and this start holds the mutex now.
    return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
}

// This start holds `mutex`: from now on it is the first, and says so in the record.
void BecomeFirst(files::UniqueHandle mutex) {
    instanceMutex = std::move(mutex);
    if (ownRecord.Create()) {
        ownRecord.Write(nullptr);
    }
}

void LetLaterStartsBegin() {
    if (ownRecord.IsOpen()) {
        ownRecord.Write(nullptr);
        ownRecord.Close();
    }
    if (instanceMutex) {
        ::ReleaseMutex(instanceMutex.Get());
        instanceMutex.Reset();
    }
}

enum class Answer { kBroughtToFront, kBusy, kGone, kNone };

Answer Ask(const Named& named, WPARAM ask) {
    // The started program may hand the foreground on: the one asked takes it itself.
    ::AllowSetForegroundWindow(named.processId);
    DWORD_PTR answer = 0;
    if (::SendMessageTimeoutW(named.window, kBringToFrontMessage, ask, 0,
                              SMTO_ABORTIFHUNG | SMTO_BLOCK, kAnswerLimitMs, &answer) == 0) {
        return ::IsWindow(named.window) ? Answer::kNone : Answer::kGone;
    }
    switch (static_cast<LRESULT>(answer)) {
        case kBroughtToFrontReply:
            return Answer::kBroughtToFront;
        case kBusyReply:
            return Answer::kBusy;
        default:
            return Answer::kNone;
    }
}

enum class Turn {
    kHandedOver,  // the first instance's window came to the front
    kFirst,       // the first instance ended: this start holds the mutex now
    kOnItsOwn     // the first named no window, left its first ask unanswered or stopped responding
};

// Waits for the instance that holds `mutex` to take this start's place or to end.
Turn WaitForTheFirst(HANDLE mutex) {
    InstanceRecord record;
    WPARAM ask = kFirstAsk;
    DWORD holder = 0;
    // The last sign of life of the first instance: this start's beginning, a new holder in the
    // record, or an answer that it is busy.
    DWORD signSince = ::GetTickCount();
    for (;;) {
        if (Acquired(mutex, 0)) {
            return Turn::kFirst;
        }
        const Named named = record.IsOpen() || record.Open() ? record.Read() : Named{};
        if (named.processId != holder) {
            // Another instance holds the mutex now (the one before ended): it is asked anew.
            holder = named.processId;
            ask = kFirstAsk;
            signSince = ::GetTickCount();
        }
        DWORD interval = kLookIntervalMs;
        if (named.window != nullptr) {
            switch (Ask(named, ask)) {
                case Answer::kBroughtToFront:
                    return Turn::kHandedOver;
                case Answer::kBusy:
                    // It may end its program (a launch that starts Steam) or close: this start
                    // waits for that end or for the window to take its place after all.
                    ask = kAskAgain;
                    interval = kBusyIntervalMs;
                    signSince = ::GetTickCount();
                    break;
                case Answer::kGone:
                    break;  // its instance is ending: the mutex is let go soon
                case Answer::kNone:
                    if (ask == kAskAgain && !::IsHungAppWindow(named.window)) {
                        // Busy at the last ask: a launch may hold its thread for a moment
                        // without taking messages (a file that is slow to write, a window
                        // that is slow to hide). This start waits on until Windows counts the
                        // window as not responding: a window of its own could run a second
                        // launch beside the first.
                        interval = kBusyIntervalMs;
                        signSince = ::GetTickCount();
                        break;
                    }
                    return Turn::kOnItsOwn;
            }
        }
        if (::GetTickCount() - signSince >= kAnswerLimitMs) {
            return Turn::kOnItsOwn;
        }
        if (Acquired(mutex, interval)) {
            return Turn::kFirst;
        }
    }
}

// Restores `window` and gives the foreground to it, or to the message box open over it.
void ShowAtFront(HWND window) {
    if (::IsIconic(window)) {
        ::ShowWindow(window, SW_RESTORE);
    }
    // A window still hidden shows itself (and takes the foreground) once it is built.
    if (::IsWindowVisible(window)) {
        ::SetForegroundWindow(::GetLastActivePopup(window));
    }
}

// A close request waiting in the queue (a held one that a launch let go at its end, or Esc's)
// closes the window once it is handled: a later start must not end on the word of that window.
bool CloseRequestWaiting(HWND window) {
    MSG message;
    return ::PeekMessageW(&message, window, WM_CLOSE, WM_CLOSE,
                          PM_NOREMOVE | PM_NOYIELD | PM_QS_POSTMESSAGE) != FALSE;
}

LRESULT AnswerLaterStart(HWND window, WPARAM ask, bool busy) {
    if (CloseRequestWaiting(window)) {
        return kBusyReply;  // the start waits for this instance's end
    }
    if (busy) {
        // The user sees what the start waits for (a box of the launch, say), once: later asks
        // only learn whether the window is still busy.
        if (ask == kFirstAsk) {
            ShowAtFront(window);
        }
        return kBusyReply;
    }
    ShowAtFront(window);
    return kBroughtToFrontReply;
}

}  // namespace

bool HandOverToRunningInstance() {
    files::UniqueHandle mutex(::CreateMutexW(nullptr, TRUE, kInstanceMutexName));
    if (!mutex) {
        return false;  // a mutex of that name that is not ours to open: start as usual
    }
    if (::GetLastError() != ERROR_ALREADY_EXISTS) {
        BecomeFirst(std::move(mutex));
        return false;
    }
    switch (WaitForTheFirst(mutex.Get())) {
        case Turn::kHandedOver:
            return true;
        case Turn::kFirst:
            BecomeFirst(std::move(mutex));
            return false;
        case Turn::kOnItsOwn:
            break;
    }
    // Start as usual, without the mutex (the first instance holds it) and without answering.
    return false;
}

void AnswerLaterStarts(ui::Window& window, std::function<bool()> isBusy) {
    if (!instanceMutex) {
        return;  // later starts ask the instance that holds the mutex
    }
    if (ownRecord.IsOpen()) {
        ownRecord.Write(window.Handle());
    }
    window.Answer(kBringToFrontMessage, [&window, busy = std::move(isBusy)](WPARAM ask, LPARAM) {
        return AnswerLaterStart(window.Handle(), ask, busy && busy());
    });
    // A close request held by a launch leaves the window, and the mutex, in place until the
    // launch is over; only the window's end lets a later start be a first one.
    window.Observe(WM_DESTROY, [](WPARAM, LPARAM) { LetLaterStartsBegin(); });
}

}  // namespace zandrel::app
