// Journeys of the real zandrel.exe following Steam_servers.ini: a file that another program
// replaces again and again while zandrel starts, measures and is activated, and a file far
// over its limit.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "files/unique_handle.h"
#include "main_window_fixture.h"
#include "server_list_file.h"
#include "support/code_page_text.h"
#include "support/sparse_file.h"

namespace zandrel::e2e {
namespace {

using test_support::MakeSparseFile;
using test_support::ToCodePage;

// A usable server list of `count` regions named <prefix>1, <prefix>2, ... in UTF-8.
std::string ServerFile(const std::wstring& prefix, int count) {
    std::wstring text = L"[Server]\r\n";
    for (int i = 1; i <= count; ++i) {
        const std::wstring name = prefix + std::to_wstring(i);
        text += name + L"=127.0.0.9:" + std::to_wstring(27000 + i) + L"\r\n" + name +
                L"_CM=ext1-test.steamserver.net:443\r\n\r\n";
    }
    return ToCodePage(CP_UTF8, text);
}

// Puts `bytes` in place of the file at `path` in one step, as editors save, so that the
// program only ever reads a whole file. False when the program held the file at that moment.
bool ReplaceInOneStep(const std::wstring& path, const std::string& bytes) {
    const std::wstring temporary = path + L".next";
    {
        files::UniqueHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (!file ||
            !::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                         nullptr) ||
            written != bytes.size()) {
            return false;
        }
    }
    if (::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return true;
    }
    ::DeleteFileW(temporary.c_str());
    return false;
}

// Replaces the file, alternating a short and a long list, until told to stop.
class ChurningWriter {
  public:
    explicit ChurningWriter(std::wstring filePath) : path(std::move(filePath)) {
        thread.Reset(::CreateThread(nullptr, 0, Entry, this, 0, nullptr));
    }
    ChurningWriter(const ChurningWriter&) = delete;
    ChurningWriter& operator=(const ChurningWriter&) = delete;
    ~ChurningWriter() { Stop(); }

    void Stop() {
        stop = true;
        if (thread) {
            ::WaitForSingleObject(thread.Get(), INFINITE);
            thread.Reset();
        }
    }
    [[nodiscard]] int Replacements() const { return replacements; }

  private:
    static DWORD WINAPI Entry(void* self) {
        auto& writer = *static_cast<ChurningWriter*>(self);
        const std::string files[] = {ServerFile(L"短", 2), ServerFile(L"长列表地区", 40)};
        for (int i = 0; !writer.stop; ++i) {
            if (ReplaceInOneStep(writer.path, files[i % 2])) {
                ++writer.replacements;
            }
            ::Sleep(1);  // a pause for the program's reads to get in between
        }
        return 0;
    }

    std::wstring path;
    std::atomic<bool> stop{false};
    std::atomic<int> replacements{0};
    files::UniqueHandle thread;
};

class ServerListFollowTest : public MainWindowFixture {};

// Each start walks the catalogue to measure it while activation messages look at the file
// again: whatever the order, the program stays up, answers, and ends showing the last file.
TEST_F(ServerListFollowTest, FileReplacedAgainAndAgainWhileTheProgramStarts) {
    const std::wstring path = folder.File(kServerFile);
    const std::vector<std::wstring> last = {L"最后1", L"最后2", L"最后3"};
    for (int start = 0; start < 4; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        ASSERT_TRUE(ReplaceInOneStep(path, ServerFile(L"长列表地区", 40)));
        {
            ChurningWriter writer(path);
            // As zandrel.exe, which the test prefix keeps from the network library: each round
            // still walks the catalogue, and a file that could not be used (the built-in list)
            // would never be measured against Steam's real servers.
            Start();
            if (HasFatalFailure()) {
                return;
            }
            // Activations while the file keeps changing: each one looks at the file again.
            for (int turn = 0; turn < 6; ++turn) {
                EXPECT_TRUE(Reactivate(window));
            }
            writer.Stop();
            EXPECT_GT(writer.Replacements(), 0);
        }
        // The program reads the file on its activations, sharing everything; a rename over it
        // can still meet one of those reads under Wine, so the last file is put in place
        // again until the rename goes through.
        ASSERT_TRUE(WaitUntil([&] { return ReplaceInOneStep(path, ServerFile(L"最后", 3)); }));
        ASSERT_TRUE(Reactivate(window));
        RemoteListView rows(list);
        EXPECT_TRUE(WaitUntil([&] { return rows.Rows() == last; }))
            << "the list did not follow the last file";
        EXPECT_TRUE(WaitUntil([&] { return rows.CellText(1, 2) == L"不可达"; }))
            << "the last list was not measured: " << Narrow(rows.CellText(1, 2));
        for (HWND box : TopLevelWindows(program->ProcessId(), L"#32770")) {
            ADD_FAILURE() << "a box is open: " << Narrow(ReadMessageBox(box).text);
        }
        PressKey(VK_ESCAPE);
        EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
        program.reset();
    }
}

// A file over the list's 64 KB is too large, not unreadable, at any size: it is sized, never
// read.
TEST_F(ServerListFollowTest, FileFarOverItsLimitIsReportedAsTooLarge) {
    ASSERT_TRUE(MakeSparseFile(folder.File(kServerFile), 70ULL << 20));
    Start();
    HWND box = WaitForMessageBox(program->ProcessId());
    ASSERT_NE(box, nullptr) << "no box for the file";
    const MessageBoxContents contents = ReadMessageBox(box);
    EXPECT_EQ(contents.title, L"服务器列表无法使用");
    EXPECT_NE(contents.text.find(L"文件大于 64 KB。"), std::wstring::npos) << Narrow(contents.text);
    EXPECT_EQ(RemoteListView(list).Rows(), kRegionNames);
    ASSERT_NO_FATAL_FAILURE(ClickBoxButton(box));
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace zandrel::e2e
