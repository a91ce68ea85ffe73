#include "directory/directory_fetch.h"

#include <windows.h>

#include <winhttp.h>

#include <atomic>

#include "directory/cm_list_answer.h"
#include "files/system_library.h"
#include "files/unique_handle.h"

namespace zandrel::directory {

namespace {

constexpr wchar_t kUserAgent[] = L"Zandrel/1.1";
constexpr DWORD kReadChunk = 16 * 1024;

// The WinHTTP functions the program uses, from winhttp.dll in the system folder.
struct WinHttp {
    files::SystemLibrary library;
    decltype(&::WinHttpOpen) open = nullptr;
    decltype(&::WinHttpGetIEProxyConfigForCurrentUser) ieProxyConfig = nullptr;
    decltype(&::WinHttpSetStatusCallback) setStatusCallback = nullptr;
    decltype(&::WinHttpSetTimeouts) setTimeouts = nullptr;
    decltype(&::WinHttpSetOption) setOption = nullptr;
    decltype(&::WinHttpConnect) connect = nullptr;
    decltype(&::WinHttpOpenRequest) openRequest = nullptr;
    decltype(&::WinHttpSendRequest) sendRequest = nullptr;
    decltype(&::WinHttpReceiveResponse) receiveResponse = nullptr;
    decltype(&::WinHttpQueryHeaders) queryHeaders = nullptr;
    decltype(&::WinHttpReadData) readData = nullptr;
    decltype(&::WinHttpCloseHandle) closeHandle = nullptr;

    [[nodiscard]] bool Complete() const {
        return open && ieProxyConfig && setStatusCallback && setTimeouts && setOption && connect &&
               openRequest && sendRequest && receiveResponse && queryHeaders && readData &&
               closeHandle;
    }
};

// Loaded at the first refresh and kept until the process ends: WinHTTP's own threads may
// still be leaving a callback of ours while the program ends, so the library never goes.
const WinHttp* LoadedWinHttp() {
    static const WinHttp* const api = [] {
        auto* loaded = new WinHttp{files::SystemLibrary::Load(L"winhttp.dll")};
        const files::SystemLibrary& dll = loaded->library;
        loaded->open = dll.Find<decltype(&::WinHttpOpen)>("WinHttpOpen");
        loaded->ieProxyConfig = dll.Find<decltype(&::WinHttpGetIEProxyConfigForCurrentUser)>(
            "WinHttpGetIEProxyConfigForCurrentUser");
        loaded->setStatusCallback =
            dll.Find<decltype(&::WinHttpSetStatusCallback)>("WinHttpSetStatusCallback");
        loaded->setTimeouts = dll.Find<decltype(&::WinHttpSetTimeouts)>("WinHttpSetTimeouts");
        loaded->setOption = dll.Find<decltype(&::WinHttpSetOption)>("WinHttpSetOption");
        loaded->connect = dll.Find<decltype(&::WinHttpConnect)>("WinHttpConnect");
        loaded->openRequest = dll.Find<decltype(&::WinHttpOpenRequest)>("WinHttpOpenRequest");
        loaded->sendRequest = dll.Find<decltype(&::WinHttpSendRequest)>("WinHttpSendRequest");
        loaded->receiveResponse =
            dll.Find<decltype(&::WinHttpReceiveResponse)>("WinHttpReceiveResponse");
        loaded->queryHeaders = dll.Find<decltype(&::WinHttpQueryHeaders)>("WinHttpQueryHeaders");
        loaded->readData = dll.Find<decltype(&::WinHttpReadData)>("WinHttpReadData");
        loaded->closeHandle = dll.Find<decltype(&::WinHttpCloseHandle)>("WinHttpCloseHandle");
        return loaded;
    }();
    return api->Complete() ? api : nullptr;
}

struct InternetTraits {
    using Handle = HINTERNET;
    static Handle None() { return nullptr; }
    static bool IsNone(Handle h) { return h == nullptr; }
    static void Close(Handle h) { LoadedWinHttp()->closeHandle(h); }
};
using UniqueInternet = files::UniqueResource<InternetTraits>;

// Moves a GlobalAlloc'ed string of WinHttpGetIEProxyConfigForCurrentUser into a std::wstring.
std::wstring TakeGlobalString(LPWSTR text) {
    std::wstring taken = text != nullptr ? std::wstring(text) : std::wstring();
    if (text != nullptr) {
        ::GlobalFree(text);
    }
    return taken;
}

// An asynchronous session with the system's proxy settings: the automatic proxy of Windows
// 8.1 and later, which follows the user's Internet settings (proxy scripts included); before
// that the user's fixed proxy when one is set, else WinHTTP's own default.
UniqueInternet OpenSession(const WinHttp& api) {
    UniqueInternet session(api.open(kUserAgent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                    WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                                    WINHTTP_FLAG_ASYNC));
    if (session) {
        return session;
    }
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    std::wstring proxy, bypass;
    if (api.ieProxyConfig(&config)) {
        TakeGlobalString(config.lpszAutoConfigUrl);
        proxy = TakeGlobalString(config.lpszProxy);
        bypass = TakeGlobalString(config.lpszProxyBypass);
    }
    if (!proxy.empty()) {
        session.Reset(api.open(kUserAgent, WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.c_str(),
                               bypass.empty() ? WINHTTP_NO_PROXY_BYPASS : bypass.c_str(),
                               WINHTTP_FLAG_ASYNC));
    }
    if (!session) {
        session.Reset(api.open(kUserAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    }
    // Windows 7 offers TLS 1.2 to servers only when asked (with its update installed), and
    // servers today want at least that. Newer systems choose their own protocols.
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_1 |
                      WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
    if (session) {
        api.setOption(session.Get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols);
    }
    return session;
}

RefreshFault FaultOfError(DWORD error) {
    switch (error) {
        case ERROR_WINHTTP_TIMEOUT:
            return RefreshFault::kTimeout;
        case ERROR_WINHTTP_CANNOT_CONNECT:
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
            return RefreshFault::kCannotConnect;
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
        case ERROR_WINHTTP_SECURE_INVALID_CA:
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
        case ERROR_WINHTTP_SECURE_CERT_REVOKED:
        case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
            return RefreshFault::kSecureChannel;
        default:
            return RefreshFault::kOther;
    }
}

// A lock that the thread holding it may take again: a Win32 critical section.
class RecursiveLock {
  public:
    RecursiveLock() { ::InitializeCriticalSection(&section); }
    ~RecursiveLock() { ::DeleteCriticalSection(&section); }
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;
    void Enter() { ::EnterCriticalSection(&section); }
    void Leave() { ::LeaveCriticalSection(&section); }

  private:
    CRITICAL_SECTION section;
};

// Holds a RecursiveLock for its scope; Leave and Enter let go of it for a while.
class LockHeld {
  public:
    explicit LockHeld(RecursiveLock& held) : lock(held) { lock.Enter(); }
    ~LockHeld() { lock.Leave(); }
    LockHeld(const LockHeld&) = delete;
    LockHeld& operator=(const LockHeld&) = delete;
    void Leave() { lock.Leave(); }
    void Enter() { lock.Enter(); }

  private:
    RecursiveLock& lock;
};

// What every request of a run shares: how many have not ended yet.
struct RunState {
    RunState(LONG count, std::function<void()> eachEnd)
        : unfinished(count), onEachEnd(std::move(eachEnd)) {}
    files::UniqueHandle allFinished{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<LONG> unfinished;
    std::function<void()> onEachEnd;  // may be empty
};

// One request and its reply. WinHTTP calls back on its own threads, sometimes from inside
// the call that started a step, so every step runs under a lock that the same thread may
// take again, and the handle is closed outside it. The run and WinHTTP each hold a share of
// the object: a closed request can linger in WinHTTP well after its run has returned (Wine
// keeps one with a pending receive until the server lets go), and WinHTTP's share goes only
// when it says that the handle is closing, its last word on it.
class Request : public std::enable_shared_from_this<Request> {
  public:
    Request(const WinHttp& winHttp, std::shared_ptr<RunState> runState)
        : api(winHttp), run(std::move(runState)) {}

    void Start(HINTERNET connection, const std::wstring& path, bool secure) {
        LockHeld lock(lockOfSteps);
        handle.Reset(api.openRequest(connection, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                     WINHTTP_DEFAULT_ACCEPT_TYPES,
                                     secure ? WINHTTP_FLAG_SECURE : 0));
        if (!handle) {
            Finish(lock, RefreshFault::kOther);
            return;
        }
        auto self = reinterpret_cast<DWORD_PTR>(new std::shared_ptr<Request>(shared_from_this()));
        api.setOption(handle.Get(), WINHTTP_OPTION_CONTEXT_VALUE, &self, sizeof self);
        if (!api.sendRequest(handle.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                             WINHTTP_NO_REQUEST_DATA, 0, 0, self)) {
            Finish(lock, FaultOfError(::GetLastError()));
        }
    }

    void OnStatus(DWORD status, void* info, DWORD infoLength) {
        LockHeld lock(lockOfSteps);
        if (finished) {
            return;
        }
        switch (status) {
            case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
                if (!api.receiveResponse(handle.Get(), nullptr)) {
                    Finish(lock, FaultOfError(::GetLastError()));
                }
                break;
            case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
                OnHeaders(lock);
                break;
            case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
                OnRead(lock, infoLength);
                break;
            case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
                Finish(lock, FaultOfError(static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError));
                break;
            default:
                break;
        }
    }

    // The reply; a request still under way ends with `fault` first.
    DirectoryReply Conclude(RefreshFault fault) {
        LockHeld lock(lockOfSteps);
        Finish(lock, fault);
        return std::move(reply);
    }

  private:
    void OnHeaders(LockHeld& lock) {
        DWORD code = 0;
        DWORD size = sizeof code;
        if (!api.queryHeaders(handle.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                              WINHTTP_HEADER_NAME_BY_INDEX, &code, &size,
                              WINHTTP_NO_HEADER_INDEX)) {
            Finish(lock, RefreshFault::kOther);
        } else if (code != HTTP_STATUS_OK) {
            reply.httpStatus = static_cast<int>(code);
            Finish(lock, RefreshFault::kHttpStatus);
        } else {
            ReadNext(lock);
        }
    }

    void OnRead(LockHeld& lock, DWORD length) {
        if (length == 0) {
            Finish(lock, RefreshFault::kNone);
            return;
        }
        reply.body.append(buffer.get(), length);
        if (reply.body.size() > kMaxAnswerBytes) {
            Finish(lock, RefreshFault::kTooLarge);
        } else {
            ReadNext(lock);
        }
    }

    // Never more than one byte past the limit is asked for, so an oversized answer costs at
    // most the limit.
    void ReadNext(LockHeld& lock) {
        const size_t room = kMaxAnswerBytes + 1 - reply.body.size();
        const DWORD chunk = room < kReadChunk ? static_cast<DWORD>(room) : kReadChunk;
        if (!api.readData(handle.Get(), buffer.get(), chunk, nullptr)) {
            Finish(lock, FaultOfError(::GetLastError()));
        }
    }

    void Finish(LockHeld& lock, RefreshFault fault) {
        if (finished) {
            return;
        }
        finished = true;
        reply.fault = fault;
        if (fault != RefreshFault::kNone) {
            reply.body.clear();
        }
        UniqueInternet closing = std::move(handle);
        if (run->onEachEnd) {
            run->onEachEnd();
        }
        if (run->unfinished.fetch_sub(1) == 1) {
            ::SetEvent(run->allFinished.Get());
        }
        // A callback of this very thread may be under way further up; the handle stays
        // valid for it until it returns, and WinHTTP reports the close when it is done.
        lock.Leave();
        closing.Reset();
        lock.Enter();
    }

    const WinHttp& api;
    std::shared_ptr<RunState> run;
    RecursiveLock lockOfSteps;
    UniqueInternet handle;
    bool finished = false;
    DirectoryReply reply;
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(kReadChunk);
};

void CALLBACK
OnWinHttpStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD infoLength) {
    if (context == 0) {
        return;
    }
    auto* share = reinterpret_cast<std::shared_ptr<Request>*>(context);
    if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
        delete share;
    } else {
        (*share)->OnStatus(status, info, infoLength);
    }
}

std::wstring Widened(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

std::vector<DirectoryReply> AllFailed(size_t count, RefreshFault fault) {
    std::vector<DirectoryReply> replies(count);
    for (DirectoryReply& reply : replies) {
        reply.fault = fault;
    }
    return replies;
}

}  // namespace

struct DirectoryFetch::Signals {
    files::UniqueHandle stop{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

DirectoryFetch::DirectoryFetch() : signals(std::make_unique<Signals>()) {}

DirectoryFetch::~DirectoryFetch() = default;

void DirectoryFetch::Stop() {
    ::SetEvent(signals->stop.Get());
}

std::vector<DirectoryReply> DirectoryFetch::Run(const DirectoryAddress& address,
                                                const std::vector<std::string>& paths,
                                                std::function<void()> onEachEnd) {
    const WinHttp* api = LoadedWinHttp();
    if (api == nullptr || !signals->stop) {
        return AllFailed(paths.size(), RefreshFault::kNoHttp);
    }
    if (::WaitForSingleObject(signals->stop.Get(), 0) == WAIT_OBJECT_0) {
        return AllFailed(paths.size(), RefreshFault::kTimeout);
    }
    if (paths.empty()) {
        return {};
    }
    UniqueInternet session = OpenSession(*api);
    if (!session) {
        return AllFailed(paths.size(), RefreshFault::kNoHttp);
    }
    api->setStatusCallback(session.Get(), OnWinHttpStatus,
                           WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                           0);
    const int limit = static_cast<int>(kRequestLimitMs);
    api->setTimeouts(session.Get(), limit, limit, limit, limit);
    UniqueInternet connection(api->connect(session.Get(), Widened(address.host).c_str(),
                                           static_cast<INTERNET_PORT>(address.port), 0));
    if (!connection) {
        return AllFailed(paths.size(), RefreshFault::kCannotConnect);
    }

    const ULONGLONG started = ::GetTickCount64();
    auto run = std::make_shared<RunState>(static_cast<LONG>(paths.size()), std::move(onEachEnd));
    if (!run->allFinished) {
        return AllFailed(paths.size(), RefreshFault::kOther);
    }
    std::vector<std::shared_ptr<Request>> requests;
    for (const std::string& path : paths) {
        requests.push_back(std::make_shared<Request>(*api, run));
        requests.back()->Start(connection.Get(), Widened(path), address.secure);
    }

    const HANDLE finishedOrStopped[] = {run->allFinished.Get(), signals->stop.Get()};
    const ULONGLONG elapsed = ::GetTickCount64() - started;
    const DWORD left =
        elapsed < kRequestLimitMs ? kRequestLimitMs - static_cast<DWORD>(elapsed) : 0;
    ::WaitForMultipleObjects(2, finishedOrStopped, FALSE, left);
    std::vector<DirectoryReply> replies;
    for (auto& request : requests) {
        replies.push_back(request->Conclude(RefreshFault::kTimeout));
    }
    return replies;
}

}  // namespace zandrel::directory
