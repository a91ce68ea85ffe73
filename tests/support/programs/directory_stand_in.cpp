// Stands in for Steam's directory on a loopback address, over plain HTTP, so the tests can
// see what the program does with each kind of answer.
//
//   directory_stand_in <address> <mode> <answers folder> <port file> <ready event>
//                      <stop event> <request log> [<from>=<to>...]
//
// Listens on <address> (127.0.0.x) at a free port, writes the port as decimal text to
// <port file>, signals <ready event> and serves until <stop event> (two minutes at most).
// Each request's target is appended as one line to <request log>, and again to
// <request log>-answered once its answer is sent and the client has closed the connection.
// Modes:
//   answers    200 with <answers folder>\cell-<id>.json for the request's cellid=<id>
//              (cell-<id>-steamchina.json with realm=steamchina, cell-none.json without a
//              cellid; an empty server list when there is no such file), with every
//              <from> in it replaced by its <to>
//   held       as answers, but each answer waits until the event <stop event>-release is
//              signalled
//   slow       reads the request and never answers
//   status     503 Service Unavailable
//   malformed  200 with an HTML page
//   failure    200 with "success": false
//   oversized  200 with a valid answer padded to one byte over 1 MiB
// Exit code 0 after a stop; 2 for wrong arguments, 3 when it cannot listen, 4 when an event
// cannot be opened.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "files/unique_handle.h"

namespace {

constexpr size_t kOneMebibyte = 1024 * 1024;
constexpr char kEmptyAnswer[] = R"({"response":{"serverlist":[],"success":true,"message":""}})";

struct SocketTraits {
    using Handle = SOCKET;
    static Handle None() { return INVALID_SOCKET; }
    static bool IsNone(Handle h) { return h == INVALID_SOCKET; }
    static void Close(Handle h) { ::closesocket(h); }
};
using UniqueSocket = zandrel::files::UniqueResource<SocketTraits>;

struct Settings {
    std::string mode;
    std::wstring folder;
    std::wstring log;
    std::wstring answeredLog;
    std::vector<std::pair<std::string, std::string>> replacements;
    HANDLE stop = nullptr;     // not owned
    HANDLE release = nullptr;  // not owned; held mode only
};

std::mutex logLock;

void AppendLine(const std::wstring& log, const std::string& line) {
    std::lock_guard lock(logLock);
    std::ofstream(std::filesystem::path(log), std::ios::app | std::ios::binary) << line << "\n";
}

std::string ReadFileText(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return in ? text.str() : std::string();
}

// The digits after `key` in `target`, or empty.
std::string DigitsAfter(const std::string& target, const std::string& key) {
    size_t at = target.find(key);
    std::string digits;
    if (at != std::string::npos) {
        for (size_t i = at + key.size(); i < target.size() && std::isdigit(target[i]); ++i) {
            digits += target[i];
        }
    }
    return digits;
}

std::string AnswerFor(const Settings& settings, const std::string& target) {
    std::string cell = DigitsAfter(target, "cellid=");
    std::string name = cell.empty() ? "cell-none" : "cell-" + cell;
    if (target.find("realm=steamchina") != std::string::npos) {
        name += "-steamchina";
    }
    std::string answer =
        ReadFileText(settings.folder + L"\\" + std::wstring(name.begin(), name.end()) + L".json");
    if (answer.empty()) {
        return kEmptyAnswer;
    }
    for (const auto& [from, to] : settings.replacements) {
        for (size_t at = 0; !from.empty() && (at = answer.find(from, at)) != std::string::npos;
             at += to.size()) {
            answer.replace(at, from.size(), to);
        }
    }
    return answer;
}

std::string Response(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

void Serve(const Settings& settings, UniqueSocket client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        int got = ::recv(client.Get(), buffer, sizeof buffer, 0);
        if (got <= 0) {
            return;
        }
        request.append(buffer, static_cast<size_t>(got));
    }
    std::string target = request.substr(0, request.find("\r\n"));
    AppendLine(settings.log, target);
    std::string response;
    if (settings.mode == "held") {
        const HANDLE waits[] = {settings.release, settings.stop};
        if (::WaitForMultipleObjects(2, waits, FALSE, 120000) != WAIT_OBJECT_0) {
            return;
        }
        response = Response("200 OK", AnswerFor(settings, target));
    } else if (settings.mode == "answers") {
        response = Response("200 OK", AnswerFor(settings, target));
    } else if (settings.mode == "slow") {
        ::WaitForSingleObject(settings.stop, 120000);
        return;
    } else if (settings.mode == "status") {
        response = Response("503 Service Unavailable", "busy");
    } else if (settings.mode == "malformed") {
        response = Response("200 OK", "<html><body>Service temporarily unavailable</body></html>");
    } else if (settings.mode == "failure") {
        response = Response("200 OK", R"({"response":{"success":false,"message":"Failed"}})");
    } else {
        std::string body = kEmptyAnswer;
        body.resize(kOneMebibyte + 1, ' ');
        response = Response("200 OK", body);
    }
    for (size_t sent = 0; sent < response.size();) {
        int wrote = ::send(client.Get(), response.data() + sent,
                           static_cast<int>(std::min<size_t>(response.size() - sent, 65536)), 0);
        if (wrote <= 0) {
            return;
        }
        sent += static_cast<size_t>(wrote);
    }
    ::shutdown(client.Get(), SD_SEND);
    while (::recv(client.Get(), buffer, sizeof buffer, 0) > 0) {
    }
    AppendLine(settings.answeredLog, target);
}

}  // namespace

// The arguments other than the paths are ASCII.
std::string Ascii(const wchar_t* text) {
    std::string ascii;
    for (; *text != L'\0'; ++text) {
        ascii += static_cast<char>(*text);
    }
    return ascii;
}

int wmain(int argc, wchar_t** argv) {
    using zandrel::files::UniqueHandle;
    if (argc < 8) {
        return 2;
    }
    Settings settings{Ascii(argv[2]), argv[3], argv[7], std::wstring(argv[7]) + L"-answered", {}};
    for (int i = 8; i < argc; ++i) {
        std::string pair = Ascii(argv[i]);
        size_t equals = pair.find('=');
        if (equals == std::string::npos) {
            return 2;
        }
        settings.replacements.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    }
    UniqueHandle ready(::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[5]));
    UniqueHandle stop(::OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, argv[6]));
    if (!ready || !stop) {
        return 4;
    }
    settings.stop = stop.Get();
    UniqueHandle release;
    if (settings.mode == "held") {
        release.Reset(
            ::OpenEventW(SYNCHRONIZE, FALSE, (std::wstring(argv[6]) + L"-release").c_str()));
        if (!release) {
            return 4;
        }
        settings.release = release.Get();
    }

    WSADATA wsa;
    if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0) {
        return 3;
    }
    UniqueSocket listener(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    int addressLength = sizeof address;
    if (!listener || ::inet_pton(AF_INET, Ascii(argv[1]).c_str(), &address.sin_addr) != 1 ||
        ::bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.Get(), SOMAXCONN) != 0 ||
        ::getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &addressLength) != 0) {
        return 3;
    }
    std::ofstream(std::filesystem::path(argv[4]), std::ios::binary | std::ios::trunc)
        << ntohs(address.sin_port);
    ::SetEvent(ready.Get());

    // Accepts until stopped; every connection is served on a thread of its own.
    UniqueHandle accepted(::WSACreateEvent());
    ::WSAEventSelect(listener.Get(), accepted.Get(), FD_ACCEPT);
    std::vector<std::thread> workers;
    const HANDLE waits[] = {stop.Get(), accepted.Get()};
    while (::WaitForMultipleObjects(2, waits, FALSE, 120000) == WAIT_OBJECT_0 + 1) {
        ::WSAResetEvent(accepted.Get());
        for (;;) {
            UniqueSocket client(::accept(listener.Get(), nullptr, nullptr));
            if (!client) {
                break;
            }
            // Accepted sockets inherit the listener's event selection and non-blocking mode.
            ::WSAEventSelect(client.Get(), nullptr, 0);
            u_long blocking = 0;
            ::ioctlsocket(client.Get(), FIONBIO, &blocking);
            workers.emplace_back(Serve, std::cref(settings), std::move(client));
        }
    }
    ::SetEvent(stop.Get());
    for (std::thread& worker : workers) {
        worker.detach();
    }
    return 0;
}
