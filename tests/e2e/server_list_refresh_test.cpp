// Journeys through "更新服务器列表" of the real zandrel.exe: a Steam_servers.ini beside it
// points the directory setting at a stand-in directory on loopback (plain HTTP), whose
// recorded answers name stand-in CMs on 127.0.0.x. The menu item, the box, the file's new
// bytes (the user's own lines kept), the list and the response-time round over the new
// addresses; a slow, a failing, a malformed, an oversized and an unreachable directory, and
// answers without a usable server (box, file untouched); an unusable file; the window
// answering and Esc ending the program during a refresh.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/driver.h"
#include "main_window_fixture.h"
#include "refresh_fixture.h"
#include "server_list_file.h"
#include "support/cm_stand_in.h"
#include "support/stand_in_directory.h"

namespace zandrel::e2e {
namespace {

using test_support::CmBehaviour;
using test_support::StandInCm;
using test_support::StandInDirectory;

constexpr wchar_t kBoxTitle[] = L"更新服务器列表";
constexpr wchar_t kUnreachable[] = L"不可达";
constexpr wchar_t kUnchanged[] = L"\n服务器列表没有改动。";
const std::vector<std::wstring> kRegions = {L"香港", L"新加坡", L"卢森堡", L"巴黎"};
// Past the directory's limit of 10 seconds, with room for a loaded machine.
constexpr DWORD kRefreshLimitMs = 60000;

// The stand-ins' addresses are ASCII.
std::wstring Wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// The UTC date and time as the file records it.
std::string UtcNow() {
    SYSTEMTIME now{};
    ::GetSystemTime(&now);
    char text[32];
    wsprintfA(text, "%04u-%02u-%02u %02u:%02u:%02u UTC", now.wYear, now.wMonth, now.wDay, now.wHour,
              now.wMinute, now.wSecond);
    return text;
}

std::optional<int> Milliseconds(const std::wstring& figure) {
    size_t digits = 0;
    while (digits < figure.size() && std::iswdigit(figure[digits])) {
        ++digits;
    }
    if (digits == 0 || figure.substr(digits).rfind(L" ms", 0) != 0) {
        return std::nullopt;
    }
    return std::stoi(figure.substr(0, digits));
}

class ServerListRefreshTest : public RefreshFixture {
  protected:
    void SetUp() override {
        // The regions' servers before the refresh: they answer with other bytes, so the first
        // round shows them unreachable, and count the rounds. The directory's answers name
        // the answering ones.
        for (const char* address : {"127.0.0.91", "127.0.0.92", "127.0.0.93", "127.0.0.94"}) {
            oldCms.push_back(StandInCm::Start(address, CmBehaviour::kOtherBytes));
            ASSERT_TRUE(oldCms.back()) << address;
        }
        for (const char* address : {"127.0.0.95", "127.0.0.96", "127.0.0.97", "127.0.0.98"}) {
            newCms.push_back(StandInCm::Start(address, CmBehaviour::kAnswer, 20));
            ASSERT_TRUE(newCms.back()) << address;
        }
        for (size_t i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i + 1);
            replacements.push_back({"@OLD" + n + "@", oldCms[i]->Endpoint()});
            replacements.push_back({"@CM" + n + "@", newCms[i]->Endpoint()});
        }
    }

    // The server list file holds `expected`, then an Updated time between `startedAt` and
    // `endedAt` and a CR LF.
    void ExpectWrittenAsAt(const std::string& expected,
                           const std::string& startedAt,
                           const std::string& endedAt) {
        const std::string written = folder.ReadFile(kServerFile).value_or("");
        ASSERT_GT(written.size(), expected.size());
        EXPECT_EQ(written.substr(0, expected.size()), expected);
        const std::string updated = written.substr(expected.size());
        ASSERT_EQ(updated.size(), startedAt.size() + 2) << updated;
        EXPECT_EQ(updated.substr(startedAt.size()), "\r\n");
        EXPECT_GE(updated.substr(0, startedAt.size()), startedAt);
        EXPECT_LE(updated.substr(0, startedAt.size()), endedAt);
    }

    // Starts the stand-in directory in `mode` (with the recorded answers of `answers`) and the
    // program with a file that names it.
    void StartWithDirectory(const std::string& mode, const std::wstring& answers = RefreshData()) {
        directory = std::make_unique<StandInDirectory>("127.0.0.90", mode, answers, replacements);
        ASSERT_TRUE(directory->Listening());
        StartWithAddress(directory->Url());
    }

    [[nodiscard]] std::wstring Figure(int row) const {
        return RemoteListView(list).CellText(row, 2);
    }

    bool WaitForFigures(const std::function<bool(int row, const std::wstring&)>& wanted,
                        DWORD timeoutMs = kDefaultTimeoutMs) const {
        return WaitUntil(
            [&] {
                for (int row = 1; row <= static_cast<int>(kRegions.size()); ++row) {
                    if (!wanted(row, Figure(row))) {
                        return false;
                    }
                }
                return true;
            },
            timeoutMs);
    }

    // The box that ends the refresh, read and closed with Enter.
    MessageBoxContents TakeBox(DWORD timeoutMs = kDefaultTimeoutMs) const {
        HWND box = WaitForMessageBox(program->ProcessId(), timeoutMs);
        EXPECT_NE(box, nullptr) << "no box";
        if (box == nullptr) {
            return {};
        }
        MessageBoxContents contents = ReadMessageBox(box);
        BringToFront(box);
        PressKey(VK_RETURN);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
        return contents;
    }

    void ExpectFileUntouched() const {
        EXPECT_EQ(folder.ReadFile(kServerFile), before) << "the file changed";
    }

    void CloseWithAltF4() const {
        ASSERT_TRUE(BringToFront(window));
        PressKey(VK_F4, {VK_MENU});
        EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
    }

    std::vector<std::unique_ptr<StandInCm>> oldCms, newCms;
};

TEST_F(ServerListRefreshTest, TakesEachRegionsCmsWritesTheFileAndMeasuresThem) {
    ASSERT_NO_FATAL_FAILURE(StartWithDirectory("answers"));
    ASSERT_TRUE(WaitForFigures([](int, const std::wstring& figure) {
        return figure == kUnreachable;
    })) << "the first round did not end";
    const std::string startedAt = UtcNow();
    ChooseRefresh();
    const MessageBoxContents box = TakeBox();
    const std::string endedAt = UtcNow();
    EXPECT_EQ(box.title, kBoxTitle);
    EXPECT_EQ(box.text,
              L"已更新 3 个地区的服务器：香港、新加坡、巴黎。\n"
              L"以下 1 个地区没有得到新的服务器，保留原来的列表：\n卢森堡");

    // One request per cell, the user's own region (no cell of its own) by the asker's place.
    std::vector<std::string> requests = directory->Requests();
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests, (std::vector<std::string>{
                            "GET /ISteamDirectory/GetCMListForConnect/v1/ HTTP/1.1",
                            "GET /ISteamDirectory/GetCMListForConnect/v1/?cellid=129 HTTP/1.1",
                            "GET /ISteamDirectory/GetCMListForConnect/v1/?cellid=33 HTTP/1.1",
                            "GET /ISteamDirectory/GetCMListForConnect/v1/?cellid=35 HTTP/1.1",
                        }));

    // The file: the golden bytes, then the time of the refresh. Only the refreshed values and
    // the new Updated line differ from the file before: the user's comments, the one-line
    // region and the other section stay byte for byte.
    const std::string expected = Replaced(
        ReadFileBytes(RefreshData() + L"\\after-without-time.ini").value_or(""), replacements);
    ASSERT_NO_FATAL_FAILURE(ExpectWrittenAsAt(expected, startedAt, endedAt));

    // The names and their order stay; the new round measures the new addresses.
    EXPECT_EQ(RemoteListView(list).Rows(), kRegions);
    EXPECT_TRUE(WaitForFigures([](int row, const std::wstring& figure) {
        return row == 3 ? figure == kUnreachable : Milliseconds(figure).has_value();
    })) << Narrow(Figure(1))
        << " / " << Narrow(Figure(2)) << " / " << Narrow(Figure(3)) << " / " << Narrow(Figure(4));
    for (const auto& cm : newCms) {
        EXPECT_GT(cm->Connections(), 0) << cm->Endpoint() << " was not measured";
    }
    CloseWithAltF4();
}

// Both Wuxi regions carry the datacenter code sha2, and the Shanghai cell's answer lists only
// the first one's hosts: neither region takes what the answer cannot tell as its own, so
// 江苏无锡电信 keeps its own host and addresses, and the box lists both among the kept ones.
TEST_F(ServerListRefreshTest, RegionsSharingADatacenterCodeKeepTheirOwnValues) {
    const std::wstring answers = RefreshData() + L"\\shared-code";
    directory = std::make_unique<StandInDirectory>("127.0.0.90", "answers", answers, replacements);
    ASSERT_TRUE(directory->Listening());
    ASSERT_NO_FATAL_FAILURE(StartWithAddress(directory->Url(), answers));
    const std::vector<std::wstring> rows = {L"江苏无锡联通", L"江苏无锡电信", L"香港"};
    ASSERT_EQ(RemoteListView(list).Rows(), rows);

    const std::string startedAt = UtcNow();
    ChooseRefresh();
    const MessageBoxContents box = TakeBox();
    const std::string endedAt = UtcNow();
    EXPECT_EQ(box.title, kBoxTitle);
    const std::wstring kept =
        L"以下 2 个地区没有得到新的服务器，保留原来的列表：\n江苏无锡联通、江苏无锡电信";
    EXPECT_TRUE(box.text.ends_with(kept)) << Narrow(box.text);
    const std::vector<std::string> requests = directory->Requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(),
                        "GET /ISteamDirectory/GetCMListForConnect/v1/?cellid=47&realm=steamchina "
                        "HTTP/1.1"),
              requests.end());

    // Only Hong Kong's values and the new Updated line differ from the file before.
    const std::string expected =
        Replaced(ReadFileBytes(answers + L"\\after-without-time.ini").value_or(""), replacements);
    ASSERT_NO_FATAL_FAILURE(ExpectWrittenAsAt(expected, startedAt, endedAt));
    EXPECT_EQ(RemoteListView(list).Rows(), rows);
    CloseWithAltF4();
}

TEST_F(ServerListRefreshTest, ADirectoryThatFailsLeavesTheFileByteForByte) {
    struct Case {
        const char* mode;
        std::wstring says;
    };
    const Case cases[] = {
        {"status", L"回答了 HTTP 错误 503。"},
        {"malformed", L"的应答不是 JSON。"},
        {"failure", L"回答请求没有成功（success 不是 true）。"},
        {"oversized", L"的应答超过 1 MB，没有采用。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_NO_FATAL_FAILURE(StartWithDirectory(c.mode));
        ChooseRefresh();
        const MessageBoxContents box = TakeBox();
        EXPECT_EQ(box.title, kBoxTitle);
        EXPECT_EQ(box.text, L"Steam 目录（" + Wide(directory->Url()) + L"）" + c.says + kUnchanged);
        ExpectFileUntouched();
        EXPECT_EQ(RemoteListView(list).Rows(), kRegions);
        CloseWithAltF4();
        replacements.pop_back();  // the directory's address
    }
}

TEST_F(ServerListRefreshTest, AnswersWithoutAUsableServerLeaveTheFileByteForByte) {
    // Hong Kong's datacenter names only another datacenter's WebSocket host; the other cells
    // list nothing.
    ASSERT_NO_FATAL_FAILURE(StartWithDirectory("answers", RefreshData() + L"\\unusable"));
    ChooseRefresh();
    const MessageBoxContents box = TakeBox();
    EXPECT_EQ(box.title, kBoxTitle);
    EXPECT_EQ(box.text, L"Steam 目录（" + Wide(directory->Url()) +
                            L"）的应答中没有任何一个地区的服务器。" + kUnchanged);
    EXPECT_EQ(directory->Requests().size(), 4u);
    ExpectFileUntouched();
    EXPECT_EQ(RemoteListView(list).Rows(), kRegions);
    CloseWithAltF4();
}

TEST_F(ServerListRefreshTest, AnUnreachableDirectoryIsNamed) {
    const auto closed = StandInCm::Start("127.0.0.89", CmBehaviour::kClosed);
    ASSERT_TRUE(closed);
    const std::string address = "http://" + closed->Endpoint();
    ASSERT_NO_FATAL_FAILURE(StartWithAddress(address));
    ChooseRefresh();
    EXPECT_EQ(TakeBox().text, L"无法连接 Steam 目录（" + Wide(address) +
                                  L"）：连接被拒绝，或地址无法访问。" + kUnchanged);
    ExpectFileUntouched();
    CloseWithAltF4();
}

TEST_F(ServerListRefreshTest, ASlowDirectoryTimesOutWhileTheWindowAnswers) {
    ASSERT_NO_FATAL_FAILURE(StartWithDirectory("slow"));
    // The first round over, each old server measured once.
    ASSERT_TRUE(WaitForFigures([](int, const std::wstring& figure) {
        return figure == kUnreachable;
    })) << "the first round did not end";
    for (const auto& cm : oldCms) {
        EXPECT_EQ(cm->Connections(), 1) << cm->Endpoint();
    }
    ChooseRefresh();
    // The status line tells of the refresh; the column keeps its figures.
    EXPECT_TRUE(WaitUntil([&] { return WindowText(status) == kRefreshing; }))
        << Narrow(WindowText(status));
    ASSERT_TRUE(WaitUntil([&] { return directory->Requests().size() == 4; }));
    EXPECT_TRUE(
        WaitForFigures([](int, const std::wstring& figure) { return figure == kUnreachable; }, 0))
        << Narrow(Figure(1));
    // The window answers, and F5 during the refresh starts no round: the figures and the
    // status line stay, and the old servers see no connection until the refresh has ended.
    DWORD_PTR result = 0;
    EXPECT_NE(::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result), 0);
    ASSERT_TRUE(BringToFront(window));
    PressKey(VK_F5);
    EXPECT_NE(::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result), 0);
    EXPECT_EQ(WindowText(status), kRefreshing);
    EXPECT_EQ(Figure(1), kUnreachable);
    for (const auto& cm : oldCms) {
        EXPECT_EQ(cm->Connections(), 1) << cm->Endpoint();
    }

    const MessageBoxContents box = TakeBox(kRefreshLimitMs);
    EXPECT_EQ(box.text,
              L"Steam 目录（" + Wide(directory->Url()) + L"）在 10 秒内没有应答。" + kUnchanged);
    ExpectFileUntouched();
    // After the box the status line no longer tells of a refresh, and the round after it
    // brings the figures back: the second round of the old servers, which a round started by
    // F5 during the refresh would have made the third.
    EXPECT_TRUE(WaitUntil([&] { return WindowText(status) != kRefreshing; }));
    // The column kept its figures, so they prove no new round: the servers' count does.
    EXPECT_TRUE(WaitUntil([&] {
        return std::all_of(oldCms.begin(), oldCms.end(),
                           [](const auto& cm) { return cm->Connections() >= 2; });
    })) << "no round after the box";
    EXPECT_TRUE(
        WaitForFigures([](int, const std::wstring& figure) { return figure == kUnreachable; }));
    CloseWithAltF4();
    for (const auto& cm : oldCms) {
        EXPECT_EQ(cm->Connections(), 2) << cm->Endpoint();
    }
}

TEST_F(ServerListRefreshTest, EscEndsTheProgramDuringARefresh) {
    ASSERT_NO_FATAL_FAILURE(StartWithDirectory("slow"));
    ChooseRefresh();
    ASSERT_TRUE(WaitUntil([&] { return directory->Requests().size() == 4; }));
    ASSERT_TRUE(BringToFront(window));
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
    ExpectFileUntouched();
}

TEST_F(ServerListRefreshTest, AnUnusableFileIsNeverOverwritten) {
    directory =
        std::make_unique<StandInDirectory>("127.0.0.90", "answers", RefreshData(), replacements);
    before =
        "[Server]\r\nA=1.2.3.4:27017;not-an-address\r\nA_CM=ext1-hkg1.steamserver.net:443\r\n"
        "[Directory]\r\nAddress=" +
        directory->Url() + "\r\n";
    ASSERT_TRUE(folder.WriteFile(kServerFile, before));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    TakeBox();  // the start's report of the unusable file
    ChooseRefresh();
    const MessageBoxContents box = TakeBox();
    EXPECT_EQ(box.title, kBoxTitle);
    EXPECT_NE(box.text.find(L"文件无法使用，请先修正或删除它"), std::wstring::npos)
        << Narrow(box.text);
    ExpectFileUntouched();
    EXPECT_TRUE(directory->Requests().empty());
    CloseWithAltF4();
}

// The status line counts the requests as they end: with the answers one second apart it reads
// each count from none to all four in turn, and the box then names the refreshed regions.
TEST_F(ServerListRefreshTest, TheStatusLineCountsTheAnswersAsTheyCome) {
    ASSERT_NO_FATAL_FAILURE(StartWithDirectory("spaced"));
    ASSERT_TRUE(WaitForFigures([](int, const std::wstring& figure) {
        return figure == kUnreachable;
    })) << "the first round did not end";
    ChooseRefresh();
    std::vector<std::wstring> seen;
    HWND box = nullptr;
    // Every text the status line shows until the box is up.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::wstring text = WindowText(status);
            if (seen.empty() || seen.back() != text) {
                seen.push_back(text);
            }
            box = WaitForMessageBox(program->ProcessId(), 0);
            return box != nullptr;
        },
        kRefreshLimitMs));
    const std::vector<std::wstring> counts = {
        L"正在更新服务器列表（0/4）…", L"正在更新服务器列表（1/4）…", L"正在更新服务器列表（2/4）…",
        L"正在更新服务器列表（3/4）…"};
    for (const std::wstring& count : counts) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), count), seen.end())
            << "never read " << Narrow(count);
    }
    // In that order, and nothing else during the refresh.
    std::vector<std::wstring> during;
    for (const std::wstring& text : seen) {
        if (text.starts_with(L"正在更新服务器列表")) {
            during.push_back(text);
        }
    }
    const std::vector<std::wstring> upToAll(counts.begin(), counts.end());
    std::vector<std::wstring> expected = upToAll;
    if (during.size() == 5) {
        expected.push_back(L"正在更新服务器列表（4/4）…");
    }
    EXPECT_EQ(during, expected);
    const MessageBoxContents contents = TakeBox();
    EXPECT_EQ(contents.text,
              L"已更新 3 个地区的服务器：香港、新加坡、巴黎。\n"
              L"以下 1 个地区没有得到新的服务器，保留原来的列表：\n卢森堡");
    CloseWithAltF4();
}

}  // namespace
}  // namespace zandrel::e2e
