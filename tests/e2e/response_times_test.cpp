// Journeys through the "延迟" column and the server list file of the real zandrel.exe: a
// Steam_servers.ini beside it points regions at stand-in CMs on loopback addresses (answering
// after a delay, silent, refusing, answering with other bytes); the figures, the mark on the
// fastest, F5 and the menu re-measuring, closing and launching during a round, an unusable
// file, "编辑服务器列表" and the list following an edit.
#include <windows.h>

#include <commctrl.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/driver.h"
#include "files/unique_handle.h"
#include "main_window_fixture.h"
#include "server_list_file.h"
#include "support/cm_stand_in.h"
#include "support/code_page_text.h"
#include "support/launch_record.h"
#include "support/steam_processes.h"
#include "support/steam_registry_guard.h"

namespace zandrel::e2e {
namespace {

using test_support::CmBehaviour;
using test_support::FromCodePage;
using test_support::StandInCm;
using test_support::ToCodePage;

constexpr wchar_t kMeasuring[] = L"…";
constexpr wchar_t kTimedOut[] = L"超时";
constexpr wchar_t kUnreachable[] = L"不可达";
constexpr wchar_t kMark[] = L" ★";

std::unique_ptr<StandInCm> Cm(const char* address, CmBehaviour behaviour, DWORD delayMs = 0) {
    std::unique_ptr<StandInCm> cm = StandInCm::Start(address, behaviour, delayMs);
    EXPECT_NE(cm, nullptr) << "no stand-in CM on " << address;
    return cm;
}

// The whole milliseconds of a figure "<N> ms" or "<N> ms ★"; nullopt for another text.
std::optional<int> Milliseconds(const std::wstring& figure) {
    size_t digits = 0;
    while (digits < figure.size() && std::iswdigit(figure[digits])) {
        ++digits;
    }
    const std::wstring rest = figure.substr(digits);
    if (digits == 0 || (rest != L" ms" && rest != std::wstring(L" ms") + kMark)) {
        return std::nullopt;
    }
    return std::stoi(figure.substr(0, digits));
}

// How dark the text of a cell is on screen: the sum over its pixels of their distance from
// white. A bold face of the same text is darker.
long long Darkness(HWND list, const RECT& cell) {
    const POINT topLeft = ClientToScreenPoint(list, POINT{cell.left, cell.top});
    const int width = cell.right - cell.left;
    const int height = cell.bottom - cell.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, topLeft.x, topLeft.y, SRCCOPY);
    long long darkness = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF colour = ::GetPixel(memory, x, y);
            darkness += 765 - (GetRValue(colour) + GetGValue(colour) + GetBValue(colour));
        }
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return darkness;
}

// The region-name cell of `row`: its label part, up to the second column.
RECT NameCell(HWND list, int row) {
    RECT cell = RemoteListView(list).RowRect(row, LVIR_LABEL).value_or(RECT{});
    cell.right = cell.left + static_cast<LONG>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0)) - 1;
    return cell;
}

class ResponseTimesTest : public MainWindowFixture {
  protected:
    // Writes `serverFile` as Steam_servers.ini beside the program (when given), then starts
    // it under a name that the test prefix lets load the network library.
    void StartWith(std::optional<std::string> serverFile) {
        if (serverFile) {
            ASSERT_TRUE(folder.WriteFile(kServerFile, *serverFile));
        }
        Start(std::nullopt, kMeasuringExe);
    }

    [[nodiscard]] std::wstring Figure(int row) const {
        return RemoteListView(list).CellText(row, 2);
    }

    // Waits until row `row` shows `text`.
    bool WaitForFigure(int row, std::wstring_view text) const {
        const bool shown = WaitUntil([&] { return Figure(row) == text; });
        EXPECT_TRUE(shown) << "row " << row << " shows " << Narrow(Figure(row)) << ", not "
                           << Narrow(text);
        return shown;
    }

    void ChooseOnRow(int index, int row = 1) const {
        // A right-click on the row selects it.
        HWND menu = OpenMenuOnRow(program->ProcessId(), list, row);
        ASSERT_NE(menu, nullptr) << "no popup menu";
        ASSERT_TRUE(e2e::ChooseMenuItem(program->ProcessId(), menu, index, kAboutMenuItems,
                                        kAboutMenuSeparatorAbove))
            << "the menu stayed open";
    }

    void ExpectNoBox() const {
        EXPECT_TRUE(TopLevelWindows(program->ProcessId(), L"#32770").empty()) << "a box is open";
    }
};

TEST_F(ResponseTimesTest, FiguresTheMarkOnTheFastestAndMeasuringAgain) {
    const auto fast = Cm("127.0.0.2", CmBehaviour::kAnswer, 30);
    const auto slower = Cm("127.0.0.3", CmBehaviour::kAnswer, 600);
    const auto silent = Cm("127.0.0.4", CmBehaviour::kSilent);
    const auto closed = Cm("127.0.0.5", CmBehaviour::kClosed);
    const auto other = Cm("127.0.0.6", CmBehaviour::kOtherBytes);
    const auto quiet = Cm("127.0.0.7", CmBehaviour::kSilent);
    const auto slowest = Cm("127.0.0.8", CmBehaviour::kAnswer, 1200);
    ASSERT_TRUE(fast && slower && silent && closed && other && quiet && slowest);
    // The first two names hold the same characters, so only the face tells them apart on
    // screen. The file is UTF-8 without a byte-order mark.
    StartWith(ServerFile({{L"测速甲", slower->Endpoint() + ";" + slower->Endpoint()},
                          {L"甲测速", fast->Endpoint()},
                          {L"超时区", silent->Endpoint()},
                          {L"不可达区", closed->Endpoint() + ";" + other->Endpoint()},
                          {L"混合区", quiet->Endpoint() + ";" + slowest->Endpoint()}},
                         false));
    RemoteListView rows(list);
    EXPECT_EQ(rows.Rows(),
              (std::vector<std::wstring>{L"测速甲", L"甲测速", L"超时区", L"不可达区", L"混合区"}));
    EXPECT_EQ(rows.ColumnTitle(2), L"延迟");

    // The round ends within its limit with every figure, the fastest marked.
    ASSERT_TRUE(WaitUntil([&] { return Figure(2).ends_with(kMark); }))
        << "no mark: " << Narrow(Figure(2));
    EXPECT_EQ(Figure(3), kTimedOut);
    EXPECT_EQ(Figure(4), kUnreachable);
    const std::optional<int> slowerMs = Milliseconds(Figure(1));
    const std::optional<int> fastMs = Milliseconds(Figure(2));
    const std::optional<int> mixedMs = Milliseconds(Figure(5));
    ASSERT_TRUE(slowerMs && fastMs && mixedMs)
        << Narrow(Figure(1)) << " / " << Narrow(Figure(2)) << " / " << Narrow(Figure(5));
    EXPECT_FALSE(Figure(1).ends_with(kMark));
    EXPECT_LT(*fastMs, *slowerMs);
    EXPECT_LT(*slowerMs, *mixedMs);
    // Each address was measured once: the region that lists one address twice opened one
    // connection to it.
    EXPECT_EQ(slower->Connections(), 1);
    EXPECT_EQ(fast->Connections(), 1);

    // The fastest is drawn bold: darker than the same characters in the row above.
    ASSERT_TRUE(BringToFront(window));
    ASSERT_TRUE(WaitUntil([&] {
        return Darkness(list, NameCell(list, 2)) * 10 > Darkness(list, NameCell(list, 1)) * 11;
    })) << "fastest "
        << Darkness(list, NameCell(list, 2)) << ", other " << Darkness(list, NameCell(list, 1));
    // No horizontal scroll bar: the columns fill the client area.
    RECT client{};
    ::GetClientRect(list, &client);
    EXPECT_EQ(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0) +
                  ::SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0),
              client.right);
    EXPECT_FALSE(::GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);

    // F5 measures again: the rows show "…" until the new figures come. A second F5 handled
    // during that round is ignored, now and after the round.
    ASSERT_TRUE(InputBatch().Key(VK_F5).Key(VK_F5).Send());
    ASSERT_TRUE(WaitForFigure(3, kMeasuring));
    ASSERT_TRUE(WaitUntil([&] { return fast->Connections() == 2; }));
    ASSERT_TRUE(WaitForFigure(3, kTimedOut));
    ASSERT_TRUE(WaitUntil([&] { return Figure(2).ends_with(kMark); }));
    EXPECT_EQ(fast->Connections(), 2);
    EXPECT_EQ(silent->Connections(), 2);
    // No round follows by itself: the figures stay.
    EXPECT_EQ(Figure(3), kTimedOut);

    // So does "重新测速", the first item of the menu.
    ChooseOnRow(0);
    ASSERT_TRUE(WaitForFigure(3, kMeasuring));
    ASSERT_TRUE(WaitUntil([&] { return fast->Connections() == 3; }));
    EXPECT_TRUE(WaitForFigure(3, kTimedOut));
    ASSERT_TRUE(WaitUntil([&] { return Figure(2).ends_with(kMark); }));
    // And so does its access key, R in the open menu.
    ASSERT_NE(OpenMenuOnRow(program->ProcessId(), list, 1), nullptr) << "no popup menu";
    PressKey('R');
    ASSERT_TRUE(WaitUntil([&] { return PopupMenus(program->ProcessId()).empty(); }));
    ASSERT_TRUE(WaitForFigure(3, kMeasuring));
    ASSERT_TRUE(WaitUntil([&] { return fast->Connections() == 4; }));
    EXPECT_TRUE(WaitForFigure(3, kTimedOut));
    EXPECT_EQ(rows.RowCount(), 5);
    ExpectNoBox();
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
    // Once the program has ended no round can still connect: four rounds in all (the first,
    // F5's, the menu's and its access key's), so the second F5 started none, neither at once
    // nor queued behind the round it met.
    for (const auto* cm : {&fast, &slower, &silent, &other, &quiet, &slowest}) {
        EXPECT_EQ((*cm)->Connections(), 4) << (*cm)->Endpoint();
    }
}

enum class CloseWay { kEsc, kAltF4, kCloseButton };

class CloseDuringARound : public ResponseTimesTest, public testing::WithParamInterface<CloseWay> {};

TEST_P(CloseDuringARound, EndsTheProgramAtOnceWithExitCodeZero) {
    const auto silent = Cm("127.0.0.2", CmBehaviour::kSilent);
    ASSERT_TRUE(silent);
    StartWith(ServerFile({{L"香港", silent->Endpoint()}}, true));
    ASSERT_TRUE(WaitUntil([&] { return silent->Connections() == 1; }));
    ASSERT_TRUE(BringToFront(window));
    EXPECT_EQ(Figure(1), kMeasuring);
    switch (GetParam()) {
        case CloseWay::kEsc:
            PressKey(VK_ESCAPE);
            break;
        case CloseWay::kAltF4:
            PressKey(VK_F4, {VK_MENU});
            break;
        case CloseWay::kCloseButton:
            Click(window, CloseButtonCentre());
            break;
    }
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(Ways,
                         CloseDuringARound,
                         testing::Values(CloseWay::kEsc, CloseWay::kAltF4, CloseWay::kCloseButton),
                         [](const testing::TestParamInfo<CloseWay>& way) {
                             switch (way.param) {
                                 case CloseWay::kEsc:
                                     return "Esc";
                                 case CloseWay::kAltF4:
                                     return "AltF4";
                                 case CloseWay::kCloseButton:
                                     return "CloseButton";
                             }
                             return "";
                         });

TEST_F(ResponseTimesTest, UnusableFileIsReportedAndTheBuiltInListUsed) {
    const std::string bad =
        "[Server]\r\nA=1.2.3.4:27017;1.2.3:27017\r\nA_CM=a.steamserver.net:443\r\n";
    StartWith(bad);
    HWND box = WaitForMessageBox(program->ProcessId());
    ASSERT_NE(box, nullptr) << "no box for the unusable file";
    const MessageBoxContents contents = ReadMessageBox(box);
    EXPECT_EQ(contents.title, L"服务器列表无法使用");
    EXPECT_NE(contents.text.find(folder.File(kServerFile)), std::wstring::npos)
        << Narrow(contents.text);
    EXPECT_NE(contents.text.find(L"第 2 行"), std::wstring::npos) << Narrow(contents.text);
    EXPECT_NE(contents.text.find(L"“1.2.3:27017”"), std::wstring::npos) << Narrow(contents.text);
    EXPECT_EQ(RemoteListView(list).Rows(), kRegionNames);
    ASSERT_NO_FATAL_FAILURE(ClickBoxButton(box));
    // One box only, and the file is left as it was.
    ASSERT_TRUE(BringToFront(window));
    EXPECT_EQ(WaitForMessageBox(program->ProcessId(), 500), nullptr);
    EXPECT_EQ(folder.ReadFile(kServerFile), bad);
    EXPECT_EQ(RemoteListView(list).Rows(), kRegionNames);
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    return text;
}

// The processes that `parent` started, with their image paths.
std::vector<std::pair<DWORD, std::wstring>> ChildrenOf(DWORD parent) {
    std::vector<std::pair<DWORD, std::wstring>> children;
    const files::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
         more = ::Process32NextW(snapshot.Get(), &entry)) {
        if (entry.th32ParentProcessID != parent) {
            continue;
        }
        files::UniqueHandle process(
            ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        wchar_t image[MAX_PATH] = {};
        DWORD length = MAX_PATH;
        if (process && ::QueryFullProcessImageNameW(process.Get(), 0, image, &length)) {
            children.emplace_back(entry.th32ProcessID, std::wstring(image, length));
        }
    }
    return children;
}

void EndProcess(DWORD id) {
    files::UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
    if (process) {
        ::TerminateProcess(process.Get(), 0);
        ::WaitForSingleObject(process.Get(), kDefaultTimeoutMs);
    }
}

TEST_F(ResponseTimesTest, EditingCreatesTheFileOpensWindowsNotepadAndTheListFollows) {
    // The file that must never run: a recorder named notepad.exe beside the program.
    ASSERT_FALSE(folder.CopyIn(WindowsPath(ZANDREL_STAND_IN_STEAM_EXE), L"notepad.exe").empty());
    StartWith(std::nullopt);
    RemoteListView rows(list);
    ASSERT_EQ(rows.Rows(), kRegionNames);
    const std::optional<POINT> hongKong = rows.RowCentre(3);
    ASSERT_TRUE(hongKong.has_value());
    Click(list, *hongKong);
    ASSERT_TRUE(WaitUntil([&] { return rows.SelectedRow() == 3; }));

    ChooseOnRow(2, 3);
    // The built-in catalogue, in UTF-8 with a byte-order mark.
    std::optional<std::string> written;
    ASSERT_TRUE(WaitUntil([&] { return (written = folder.ReadFile(kServerFile)).has_value(); }))
        << "no file was written";
    const std::optional<std::string> golden = ReadFileBytes(WindowsPath(ZANDREL_CATALOGUE_GOLDEN));
    ASSERT_TRUE(golden.has_value());
    EXPECT_EQ(*written, kUtf8Mark + ToCodePage(CP_UTF8, FromCodePage(936, *golden)));

    // Notepad from the Windows folder (Wine runs it from system32), given the file's path.
    std::vector<std::pair<DWORD, std::wstring>> children;
    ASSERT_TRUE(WaitUntil([&] { return !(children = ChildrenOf(program->ProcessId())).empty(); }))
        << "no process was started";
    wchar_t windowsFolder[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryW(windowsFolder, MAX_PATH);
    const std::wstring image = Lower(children.front().second);
    EXPECT_EQ(image.rfind(Lower(std::wstring(windowsFolder, length)) + L"\\", 0), 0u)
        << Narrow(image);
    EXPECT_TRUE(image.ends_with(L"\\notepad.exe")) << Narrow(image);
    EXPECT_FALSE(folder.Exists(L"launch-record.txt")) << "the notepad.exe beside the program ran";
    for (const auto& [id, path] : children) {
        EndProcess(id);
    }

    // The user saves another list; when the window is active again, the list follows it and
    // the selected region stays selected.
    ASSERT_TRUE(folder.WriteFile(kServerFile, ServerFile({{L"新地区", "127.0.0.9:27017"},
                                                          {L"香港", "127.0.0.9:27018"},
                                                          {L"另一地区", "127.0.0.9:27019"}},
                                                         true)));
    ASSERT_TRUE(Reactivate(window));
    ASSERT_TRUE(WaitUntil([&] {
        return rows.Rows() == std::vector<std::wstring>{L"新地区", L"香港", L"另一地区"};
    })) << "the list did not follow the file";
    EXPECT_EQ(rows.SelectedRow(), 2);
    // The new rows are measured: nothing listens there.
    EXPECT_TRUE(WaitForFigure(1, kUnreachable));
    ExpectNoBox();
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

// A launch while a round runs writes the file's servers of the selected region.
TEST_F(ResponseTimesTest, LaunchDuringARoundWritesTheFilesServers) {
    test_support::EndAllSteamProcesses();
    test_support::SteamRegistryGuard registry;
    ScratchFolder steam;
    ASSERT_FALSE(steam.CopyIn(WindowsPath(ZANDREL_STAND_IN_STEAM_EXE), L"steam.exe").empty());
    ASSERT_TRUE(steam.CreateFolder(L"config"));
    const std::optional<std::string> config =
        ReadFileBytes(WindowsPath(std::string(ZANDREL_E2E_DATA) + "/launch/config-lf.vdf"));
    ASSERT_TRUE(config.has_value());
    ASSERT_TRUE(steam.WriteFile(L"config\\config.vdf", *config));
    ASSERT_TRUE(registry.Set(L"SteamPath", steam.Path()));
    ASSERT_TRUE(registry.Set(L"SteamExe", steam.File(L"steam.exe")));

    const auto silent = Cm("127.0.0.2", CmBehaviour::kSilent);
    ASSERT_TRUE(silent);
    StartWith(ServerFile(
        {{L"测试地区", "127.0.0.9:27017;127.0.0.9:27018"}, {L"静默地区", silent->Endpoint()}},
        true));
    ASSERT_TRUE(WaitUntil([&] { return silent->Connections() == 1; }));
    ASSERT_TRUE(BringToFront(window));
    const std::optional<POINT> first = RemoteListView(list).RowCentre(1);
    ASSERT_TRUE(first.has_value());
    Click(list, *first);
    ASSERT_TRUE(WaitUntil([&] { return RemoteListView(list).SelectedRow() == 1; }));
    EXPECT_EQ(Figure(2), kMeasuring);
    Click(button, ClientCentre(button));

    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(test_support::WaitForLaunchRecords(steam.File(L"launch-record.txt")).size(), 1u);
    const std::optional<std::string> golden = ReadFileBytes(
        WindowsPath(std::string(ZANDREL_E2E_DATA) + "/launch/config-lf.servers-file.vdf"));
    ASSERT_TRUE(golden.has_value());
    EXPECT_EQ(steam.ReadFile(L"config\\config.vdf"), *golden);
    test_support::EndAllSteamProcesses();
}

}  // namespace
}  // namespace zandrel::e2e
