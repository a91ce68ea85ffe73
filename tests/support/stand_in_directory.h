#pragma once

// A stand-in for Steam's directory (programs/directory_stand_in.cpp) on a loopback address,
// running in a process of its own for as long as this object lives.
#include <string>
#include <vector>

#include "files/unique_handle.h"

namespace zandrel::test_support {

class StandInDirectory {
  public:
    // One replacement in the recorded answers: every `from` becomes `to`.
    struct Replacement {
        std::string from, to;
    };

    // Starts the stand-in on `address` (127.0.0.x) in `mode` (see the program) with the
    // recorded answers of `answersFolder` (any text for the other modes),
    // with `replacements` made in them.
    StandInDirectory(const std::string& address,
                     const std::string& mode,
                     const std::wstring& answersFolder = L"-",
                     const std::vector<Replacement>& replacements = {});
    StandInDirectory(const StandInDirectory&) = delete;
    StandInDirectory& operator=(const StandInDirectory&) = delete;
    // Stops the stand-in and waits for it to end.
    ~StandInDirectory();

    // True once the stand-in listens.
    [[nodiscard]] bool Listening() const { return port != 0; }
    // "http://<address>:<port>".
    [[nodiscard]] std::string Url() const;
    // The request lines it has been sent so far ("GET /... HTTP/1.1"), in order of arrival.
    [[nodiscard]] std::vector<std::string> Requests() const;
    // The number of requests whose answer was sent and whose connection the client has closed.
    [[nodiscard]] size_t AnsweredCount() const;
    // In the mode "held": lets the answers go, those waiting and those to come.
    void Release() const;

  private:
    std::string address;
    std::wstring folder;  // the port file and the request log
    files::UniqueHandle ready;
    files::UniqueHandle stop;
    files::UniqueHandle release;
    files::UniqueHandle process;
    int port = 0;
};

}  // namespace zandrel::test_support
