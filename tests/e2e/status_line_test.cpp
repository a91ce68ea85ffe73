// Journeys through the status line of the real zandrel.exe: a sandbox Steam folder named by the
// prefix's registry holds a logs folder, whose connection log (written here by hand in Steam's
// grammar) the line reads once the window is shown and again on every activation. Each text of
// the line; a log that Steam holds open, one of gigabytes, one full of hostile lines, one that
// is a folder; the lines as the line draws them, read off the screen, a line too long shortened
// and the verdict word in its colour; the launch's steps, each seen while the box that its step
// can raise is open; and the mark of the region config.vdf points at, in every state of its row.
// Run at 96 DPI and in a prefix of 144 DPI (ZANDREL_TEST_DPI).
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../core/failed_reconnects.h"
#include "contrast.h"
#include "default_face.h"
#include "driver/driver.h"
#include "main_window_fixture.h"
#include "server_list_file.h"
#include "support/held_file.h"
#include "support/sparse_file.h"
#include "support/steam_processes.h"
#include "support/steam_registry_guard.h"
#include "support/unendable_process.h"

namespace zandrel::e2e {
namespace {

using test_support::HeldByAnotherProcess;

constexpr wchar_t kLog[] = L"logs\\connection_log.txt";
constexpr wchar_t kPreviousLog[] = L"logs\\connection_log.previous.txt";

constexpr std::string_view kHongKongRun =
    "[2026-12-20 21:08:18] GetCMListForConnect -- got 16 Netfilter CMs and 105 WebSocket CMs\r\n"
    "[2026-12-20 21:08:27] [Connecting, 0, 11] [U:1:0] Connect() starting connection "
    "(eNetQOSLevelHigh, ext1-hkg1.steamserver.net:443, WebSocket)\r\n"
    "[2026-12-20 21:08:27] [Connecting, 0, 11] [U:1:0] ConnectionCompleted() "
    "(103.28.54.165:443, WebSocket) local address (192.168.1.20:59961)\r\n"
    "[2026-12-20 21:08:28] [Logging On, 4, 7] [U:1:1000001] RecvMsgClientLogOnResponse() : "
    "[U:1:1000001] 'OK'\r\n"
    "[2026-12-20 21:08:28] [Logged On, 4, 7] [U:1:1000001] RecvMsgClientLogOnResponse() : "
    "processing complete\r\n";
constexpr wchar_t kHongKongText[] = L"Steam 上次连接：香港 · 12-20 21:08";
constexpr wchar_t kNoRecordText[] = L"Steam 没有连接记录";

UINT TestDpi() {
    const char* value = std::getenv("ZANDREL_TEST_DPI");
    return value != nullptr ? static_cast<UINT>(std::atoi(value)) : 96;
}

// The colour the list draws the mark in on a row that is not selected with the focus.
constexpr COLORREF kMarkColour = RGB(0x1E, 0x8C, 0x3A);

class StatusLineJourney : public MainWindowFixture {
  protected:
    void SetUp() override {
        test_support::EndAllSteamProcesses();
        ASSERT_TRUE(steam.CreateFolder(L"logs"));
        ASSERT_TRUE(registry.Set(L"SteamPath", steam.Path()));
    }

    void TearDown() override {
        program.reset();
        test_support::EndAllSteamProcesses();
    }

    [[nodiscard]] std::wstring Status() const { return WindowText(status); }

    // Waits until the status line reads `text`; false (with what it read) otherwise.
    testing::AssertionResult StatusBecomes(std::wstring_view text) const {
        if (WaitUntil([&] { return Status() == text; })) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "the status line reads \"" << Narrow(Status())
                                           << "\", not \"" << Narrow(std::wstring(text)) << "\"";
    }

    // Another window takes the activation for a moment, then the main window gets it back.
    void Reactivate() const { ASSERT_TRUE(e2e::Reactivate(window)); }

    // The tip shown while the mouse rests on `clientPoint` of `control` (empty when none comes
    // within `timeoutMs`), after the mouse has left the window's controls and any tip is gone.
    [[nodiscard]] std::wstring TipAt(HWND control,
                                     POINT clientPoint,
                                     DWORD timeoutMs = kDefaultTimeoutMs) const {
        MoveMouse(ClientToScreenPoint(window, POINT{4, 4}));
        WaitUntil([&] { return TopLevelWindows(program->ProcessId(), TOOLTIPS_CLASSW).empty(); });
        MoveMouse(ClientToScreenPoint(control, clientPoint));
        std::wstring tip;
        WaitUntil(
            [&] {
                const std::vector<HWND> tips =
                    TopLevelWindows(program->ProcessId(), TOOLTIPS_CLASSW);
                tip = tips.empty() ? std::wstring() : WindowText(tips.front());
                return !tip.empty();
            },
            timeoutMs);
        return tip;
    }

    // Logs as Steam may leave them, and what the status line then says.
    struct LogCase {
        const char* name;
        std::string log;       // the current file
        std::string previous;  // the rotated-out part
        std::wstring text;
    };

    // Writes each case's logs, activates the window again and waits for the case's text.
    void ExpectTexts(const std::vector<LogCase>& cases) const {
        for (const LogCase& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(steam.WriteFile(kLog, c.log));
            ASSERT_TRUE(steam.WriteFile(kPreviousLog, c.previous));
            ASSERT_NO_FATAL_FAILURE(Reactivate());
            EXPECT_TRUE(StatusBecomes(c.text));
        }
    }

    void ExpectNoBox() const {
        EXPECT_TRUE(TopLevelWindows(program->ProcessId(), L"#32770").empty()) << "a box is shown";
    }

    // The line lies inside the window, below the button and the box, and holds two lines of
    // its font; its text is the control's own window text.
    void ExpectInPlace() const {
        const RECT line = RectInParent(status);
        const RECT client = ClientRect(window);
        EXPECT_GE(line.left, 0);
        EXPECT_LE(line.right, client.right);
        EXPECT_LE(line.bottom, client.bottom);
        EXPECT_GE(line.top, RectInParent(button).bottom);
        EXPECT_GE(line.top, RectInParent(edit).bottom);
        EXPECT_GT(line.right - line.left, 0);
        EXPECT_EQ(::GetWindowLongW(status, GWL_STYLE) & WS_TABSTOP, 0) << "the line takes focus";
        const int dpi = static_cast<int>(TestDpi());
        EXPECT_NEAR(line.right - line.left, ::MulDiv(250, dpi, 96), 1);
    }

    // True when the mark's space of `row` shows the mark's colour somewhere.
    [[nodiscard]] bool RowShowsMark(int row) const {
        const std::optional<RECT> slot = RemoteListView(list).RowRect(row, LVIR_ICON);
        const std::optional<RECT> bounds = RemoteListView(list).RowRect(row, LVIR_BOUNDS);
        if (!slot || !bounds) {
            return false;
        }
        for (LONG y = bounds->top; y < bounds->bottom; ++y) {
            for (LONG x = slot->left; x < slot->right; ++x) {
                if (ScreenPixel(list, POINT{x, y}) == kMarkColour) {
                    return true;
                }
            }
        }
        return false;
    }

    // The rows that show the mark.
    [[nodiscard]] std::vector<int> MarkedRows() const {
        std::vector<int> marked;
        for (int row = 1; row <= RemoteListView(list).RowCount(); ++row) {
            if (RowShowsMark(row)) {
                marked.push_back(row);
            }
        }
        return marked;
    }

    test_support::SteamRegistryGuard registry;
    ScratchFolder steam;
};

// Each text, read at start and after each activation.
TEST_F(StatusLineJourney, ShowsWhereSteamLastConnected) {
    ASSERT_TRUE(steam.WriteFile(kLog, kHongKongRun));
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(StatusBecomes(kHongKongText));
    ExpectInPlace();

    const std::vector<LogCase> cases = {
        // By address, no sign-in, a stamp of time only.
        {"address, not signed in",
         "[07:02:09] Connect() starting connection (eNetQOSLevelHigh, 45.121.184.21:27017, TCP)\r\n"
         "[07:02:10] ConnectionCompleted() (45.121.184.21:27017, TCP)\r\n"
         "[07:02:11] RecvMsgClientLogOnResponse() : 'Try another CM' / 'Failure', ignored since "
         "we're not waiting for a logon response\r\n",
         "", L"Steam 上次连接：日本东京（未登录）· 07:02"},
        {"a site we do not list",
         "[2026-12-20 07:02:40] Connect() starting connection (eNetQOSLevelHigh, "
         "cmp1-ord1.steamserver.net:443, WebSocket)\n"
         "[2026-12-20 07:02:41] ConnectionCompleted() (162.254.193.6:443, WebSocket)\n"
         "[2026-12-20 07:02:42] [Logged On, 4, 7] [U:1:7] RecvMsgClientLogOnResponse() : "
         "processing complete\n",
         "", L"Steam 上次连接：cmp1-ord1（不在列表中）· 12-20 07:02"},
        // Steam rotated the log: the current file holds no connection yet.
        {"rotated",
         "[2026-12-21 08:00:00] CCMInterface::YieldingConnect -- calling "
         "ISteamDirectory/GetCMListForConnect/?cellid=5&qoslevel=3\r\n",
         "[2026-12-21 07:59:00] Connect() starting connection (eNetQOSLevelHigh, "
         "ext1-fra1.steamserver.net:443, WebSocket)\r\n"
         "[2026-12-21 07:59:01] ConnectionCompleted() (162.254.197.38:443, WebSocket)\r\n"
         "[2026-12-21 07:59:02] RecvMsgClientLogOnResponse() : [U:1:9] 'OK'\r\n",
         L"Steam 上次连接：德国法兰克福 · 12-21 07:59"},
        {"no completed connection",
         "[2026-12-21 08:00:01] Connect() starting connection (eNetQOSLevelHigh, "
         "ext1-hkg1.steamserver.net:443, WebSocket)\r\n",
         "", kNoRecordText},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectTexts(cases));

    // No Steam folder in the registry.
    ASSERT_TRUE(steam.WriteFile(kLog, kHongKongRun));
    ASSERT_NO_FATAL_FAILURE(Reactivate());
    ASSERT_TRUE(StatusBecomes(kHongKongText));
    registry.Remove(L"SteamPath");
    ASSERT_NO_FATAL_FAILURE(Reactivate());
    EXPECT_TRUE(StatusBecomes(L"未找到 Steam"));
    ExpectNoBox();
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

// A site whose name fills more than the line's two lines: the line ends in "…", its window
// text stays whole, and resting the mouse on it shows the whole text in a tip, then the
// connection. A short text's tip lists its connection too.
TEST_F(StatusLineJourney, TextCutShortShowsItsWholeTextInATip) {
    const std::string label = "cmp1-" + std::string(50, 'x') + "-ord1";
    ASSERT_TRUE(steam.WriteFile(
        kLog,
        "[2026-12-20 07:02:40] Connect() starting connection (eNetQOSLevelHigh, " + label +
            ".steamserver.net:443, WebSocket)\r\n"
            "[2026-12-20 07:02:41] ConnectionCompleted() (162.254.193.6:443, WebSocket)\r\n"));
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::wstring whole = L"Steam 上次连接：" + std::wstring(label.begin(), label.end()) +
                               L"（不在列表中）（未登录）· 12-20 07:02";
    ASSERT_TRUE(StatusBecomes(whole));
    auto shownTip = [&]() -> HWND {
        const std::vector<HWND> tips = TopLevelWindows(program->ProcessId(), TOOLTIPS_CLASSW);
        return tips.empty() ? nullptr : tips.front();
    };
    MoveMouse(ClientToScreenPoint(status, ClientCentre(status)));
    HWND tip = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
        return (tip = shownTip()) != nullptr &&
               WindowText(tip) == whole + L"\r\n12-20 07:02  " +
                                      std::wstring(label.begin(), label.end()) +
                                      L"（不在列表中）（未登录）";
    })) << "the tip says "
        << (tip != nullptr ? Narrow(WindowText(tip)) : "nothing");

    // A short text fits, and its tip lists the last connection after it.
    MoveMouse(ClientToScreenPoint(window, POINT{4, 4}));
    EXPECT_TRUE(WaitUntil([&] { return shownTip() == nullptr; }));
    ASSERT_TRUE(steam.WriteFile(kLog, kHongKongRun));
    ASSERT_NO_FATAL_FAILURE(Reactivate());
    ASSERT_TRUE(StatusBecomes(kHongKongText));
    MoveMouse(ClientToScreenPoint(status, ClientCentre(status)));
    const std::wstring listed = std::wstring(kHongKongText) + L"\r\n12-20 21:08  香港";
    EXPECT_TRUE(WaitUntil([&] {
        return (tip = shownTip()) != nullptr && WindowText(tip) == listed;
    })) << "the tip says "
        << (tip != nullptr ? Narrow(WindowText(tip)) : "nothing");
    ExpectNoBox();
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

// Steam keeps its log open for writing and lets others read it: the line reads it all the
// same. A log held without any sharing cannot be read: the line says so, and the
// previous file (which holds an older connection) does not stand in for it.
TEST_F(StatusLineJourney, LogHeldByAnotherProcess) {
    ASSERT_TRUE(steam.WriteFile(kLog, kHongKongRun));
    {
        HeldByAnotherProcess writer(steam.File(kLog), L"read");
        ASSERT_TRUE(writer.Holding());
        ASSERT_NO_FATAL_FAILURE(Start());
        EXPECT_TRUE(StatusBecomes(kHongKongText));
    }
    ASSERT_TRUE(steam.WriteFile(
        kPreviousLog, "[07:59:01] ConnectionCompleted() (103.10.124.125:27017, TCP)\r\n"));
    HeldByAnotherProcess exclusive(steam.File(kLog), L"none");
    ASSERT_TRUE(exclusive.Holding());
    ASSERT_NO_FATAL_FAILURE(Reactivate());
    EXPECT_TRUE(StatusBecomes(L"无法读取 Steam 的连接记录"));
    ExpectNoBox();
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

// A log of gigabytes (sparse where the file system allows): only its end is read.
TEST_F(StatusLineJourney, BigLog) {
    const std::wstring path = steam.File(kLog);
    ASSERT_TRUE(test_support::MakeSparseFile(path, std::uint64_t{6} << 30));
    ASSERT_TRUE(test_support::AppendToFile(path, std::string("\r\n").append(kHongKongRun)));
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(StatusBecomes(kHongKongText));
    ExpectNoBox();
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

// Hostile lines after a good run change nothing, whatever they hold (the run lies within the
// last MiB, which is all that is read); a log that is a folder leaves the previous file to
// speak.
TEST_F(StatusLineJourney, HostileLog) {
    // A line longer than the part read comes before the run; after it, a line of 300 KB.
    std::string log(3 << 20, 'x');
    log.append("\r\n").append(kHongKongRun);
    log.append(std::string(300 << 10, 'x')).append("\r\n");
    log.append(std::string(1000, '\0')).append("\r\n");
    log.append(
        "[2026-12-20 21:09:00] ConnectionCompleted() (<script>alert(1)</script>, WebSocket)\r\n");
    log.append("[2026-12-20 21:09:01] ConnectionCompleted() (103.28.54.165:443, WebSocket) x\r\n");
    log.append(
        "[2026-12-20 21:09:02] Connect() starting connection (eNetQOSLevelHigh, "
        "\xE4\xBD\xA0\xFF.steamserver.net:443, WebSocket)\r\n");
    log.append("[2026-12-20 21:09:03] ConnectionCompleted() (999.1.1.1:443, WebSocket)\r\n");
    log.append("[2026-12-20 21:09:04] ConnectionCompleted() (103.28.54.181:443, Web");
    ASSERT_TRUE(steam.WriteFile(kLog, log));
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(StatusBecomes(kHongKongText));

    ASSERT_TRUE(::DeleteFileW(steam.File(kLog).c_str()));
    ASSERT_TRUE(steam.CreateFolder(kLog));
    ASSERT_TRUE(steam.WriteFile(
        kPreviousLog, "[07:59:01] ConnectionCompleted() (103.10.124.125:27017, TCP)\r\n"));
    ASSERT_NO_FATAL_FAILURE(Reactivate());
    EXPECT_TRUE(StatusBecomes(L"Steam 上次连接：新加坡（未登录）· 07:59"));
    ExpectNoBox();
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

// --- What the line draws, read off the screen.

constexpr COLORREF kBackground = RGB(0xEC, 0xEC, 0xEC);  // the window's, behind the line
constexpr COLORREF kLineTextColour = RGB(0x40, 0x40, 0x40);

int Distance(COLORREF one, COLORREF other) {
    return std::abs(GetRValue(one) - GetRValue(other)) +
           std::abs(GetGValue(one) - GetGValue(other)) +
           std::abs(GetBValue(one) - GetBValue(other));
}

// The box around the pixels of `picture` between rows `top` and `bottom` that are nearer the
// line's text colour than its background; empty where there are none.
RECT InkBox(const Picture& picture, int top, int bottom) {
    RECT box{picture.width, bottom, 0, top};
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height); ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF colour = picture.At(x, y);
            if (Distance(colour, kLineTextColour) < Distance(colour, kBackground)) {
                box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                           std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
            }
        }
    }
    return box.left < box.right ? box : RECT{};
}

std::string Describe(const RECT& box) {
    return ::IsRectEmpty(&box)
               ? std::string("nothing")
               : "{" + std::to_string(box.left) + ", " + std::to_string(box.top) + ", " +
                     std::to_string(box.right) + ", " + std::to_string(box.bottom) + "}";
}

// What differs between `shown` (the line on screen) and `lines` drawn as the line should draw
// them: each line as the default face at `dpi` draws it alone from the left edge, in a line of
// the face's height, the lines together in the middle of the height, and nothing above or
// below them. Empty when nothing differs (by a pixel at most).
std::string DrawingDifference(const Picture& shown,
                              const std::vector<std::wstring>& lines,
                              UINT dpi) {
    const ui::UniqueFont face = DefaultFaceAt(dpi);
    int lineHeight = 0;
    DrawPicture(1, 1, [&](HDC canvas) {
        const ui::SelectedObject selected(canvas, face.Get());
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(canvas, &metrics);
        lineHeight = metrics.tmHeight;
    });
    const int count = static_cast<int>(lines.size());
    const int top = (shown.height - count * lineHeight) / 2;
    std::string difference;
    for (int index = 0; index < count; ++index) {
        const std::wstring& line = lines[static_cast<size_t>(index)];
        const Picture alone = DrawPicture(shown.width, lineHeight, [&](HDC canvas) {
            const ui::UniqueBrush fill(::CreateSolidBrush(kBackground));
            RECT all{0, 0, shown.width, lineHeight};
            ::FillRect(canvas, &all, fill.Get());
            const ui::SelectedObject selected(canvas, face.Get());
            ::SetBkMode(canvas, TRANSPARENT);
            ::SetTextColor(canvas, kLineTextColour);
            ::DrawTextW(canvas, line.c_str(), static_cast<int>(line.size()), &all,
                        DT_SINGLELINE | DT_LEFT | DT_NOPREFIX);
        });
        const int lineTop = top + index * lineHeight;
        RECT expected = InkBox(alone, 0, lineHeight);
        ::OffsetRect(&expected, 0, lineTop);
        const RECT drawn = InkBox(shown, lineTop, lineTop + lineHeight);
        if (std::abs(drawn.left - expected.left) > 1 ||
            std::abs(drawn.right - expected.right) > 1 || std::abs(drawn.top - expected.top) > 1 ||
            std::abs(drawn.bottom - expected.bottom) > 1) {
            difference += "line " + std::to_string(index + 1) + " (\"" + Narrow(line) +
                          "\") drawn at " + Describe(drawn) + ", not " + Describe(expected) + "; ";
        }
    }
    const RECT above = InkBox(shown, 0, top);
    const RECT below = InkBox(shown, top + count * lineHeight, shown.height);
    if (!::IsRectEmpty(&above) || !::IsRectEmpty(&below)) {
        difference +=
            "drawn above the lines at " + Describe(above) + ", below them at " + Describe(below);
    }
    return difference;
}

// The line draws each line of its text from its left edge, as the default face draws that
// line alone, and the lines together in the middle of its height: a text of one line; two
// lines joined by CR LF, the second beginning with its own first character; and a text too wide
// for one line, broken before its " · ", so that the dot and the stamp begin the second line.
TEST_F(StatusLineJourney, DrawsEachLineInItsPlace) {
    const std::string noLaunch = "[Steam]\r\nparameter=-udp -nofriendsui\r\n";
    struct Case {
        const char* name;
        std::string log;
        std::string settings;
        std::wstring text;  // the line's window text
        std::vector<std::wstring> lines;
    };
    const std::vector<Case> cases = {
        {"one line", std::string(kHongKongRun), noLaunch, kHongKongText, {kHongKongText}},
        {"two lines",
         std::string(kHongKongRun),
         noLaunch + "\r\n[Launch]\r\nregion=香港\r\ntime=2026-12-21 09:30:00\r\n",
         std::wstring(L"已选 香港：Steam 还没有连接\r\n") + kHongKongText,
         {L"已选 香港：Steam 还没有连接", kHongKongText}},
        {"broken before the dot",
         "[2026-12-20 21:08:27] ConnectionCompleted() (162.254.198.44:27017, TCP)\r\n",
         noLaunch,
         L"Steam 上次连接：瑞典斯德哥尔摩（未登录）· 12-20 21:08",
         {L"Steam 上次连接：瑞典斯德哥尔摩（未登录）", L"· 12-20 21:08"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(steam.WriteFile(kLog, c.log));
        ASSERT_NO_FATAL_FAILURE(Start(c.settings));
        ASSERT_TRUE(StatusBecomes(c.text));
        // The mouse away from the line, whose tip would cover it.
        MoveMouse(ClientToScreenPoint(window, POINT{4, 4}));
        std::string difference;
        EXPECT_TRUE(WaitUntil([&] {
            difference =
                DrawingDifference(CaptureScreen(status, ClientRect(status)), c.lines, TestDpi());
            return difference.empty();
        })) << difference;
        ASSERT_TRUE(BringToFront(window));
        PressKey(VK_ESCAPE);
        ASSERT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
    }
}

// A run of Steam to `host` (a CM host's first label) at `address`, at `stamp`, signed in when
// `signedIn`.
std::string ConnectionRun(std::string_view stamp,
                          std::string_view host,
                          std::string_view address,
                          bool signedIn) {
    const std::string at = "[" + std::string(stamp) + "] ";
    std::string run = at + "Connect() starting connection (eNetQOSLevelHigh, " + std::string(host) +
                      ".steamserver.net:443, WebSocket)\r\n" + at + "ConnectionCompleted() (" +
                      std::string(address) + ", WebSocket)\r\n";
    if (signedIn) {
        run +=
            at + "[Logged On, 4, 7] [U:1:1] RecvMsgClientLogOnResponse() : processing complete\r\n";
    }
    return run;
}

std::string SignedInRun(std::string_view stamp, std::string_view host, std::string_view address) {
    return ConnectionRun(stamp, host, address, true);
}

// A launch of Hong Kong at 12-21 09:00: the first connection after it is judged wherever it
// lies in the logs, before the last MiB of the current one or in the previous one; a launch
// that the logs read do not reach back to gets no verdict.
TEST_F(StatusLineJourney, VerdictJudgesTheFirstConnectionAfterTheLaunch) {
    const std::string hongKong =
        std::string("[2026-12-21 08:59:00] Client version: 1\r\n") +
        SignedInRun("2026-12-21 09:30:00", "ext1-hkg1", "103.28.54.165:443");
    const std::string dropped =
        "[2026-12-22 10:05:00] [Logged On, 4, 7] [U:1:1] ConnectionDisconnected('Disconnected By "
        "Remote Host') : 'Failure' (103.10.124.123:443, WebSocket)\r\n";
    const std::vector<LogCase> cases = {
        {"the previous log holds the launch's connection",
         SignedInRun("2026-12-23 10:00:00", "ext2-sgp1", "103.10.124.123:443"), hongKong,
         L"已生效：Steam 连接了 香港 · 12-21 09:30\r\nSteam 上次连接：新加坡 · 12-23 10:00"},
        {"one log of 1.2 MB",
         hongKong + test_support::FailedReconnects("2026-12-21 12:00:00", 1200 << 10) +
             SignedInRun("2026-12-22 10:00:00", "ext2-sgp1", "103.10.124.123:443"),
         "", L"已生效：Steam 连接了 香港 · 12-21 09:30\r\nSteam 上次连接：新加坡 · 12-22 10:00"},
        {"a connection, then 1.2 MB of failed attempts; the previous log before the launch",
         SignedInRun("2026-12-22 10:00:00", "ext2-sgp1", "103.10.124.123:443") + dropped +
             test_support::FailedReconnects("2026-12-22 10:05:11", 1200 << 10),
         SignedInRun("2026-12-20 21:08:27", "ext1-hkg1", "103.28.54.165:443"),
         L"未生效：Steam 连接了 新加坡 · 12-22 10:00\r\nSteam 上次连接：新加坡 · 12-22 "
         L"10:00，已断开"},
    };
    ASSERT_NO_FATAL_FAILURE(Start("[Launch]\r\nregion=香港\r\ntime=2026-12-21 09:00:00\r\n"));
    ASSERT_NO_FATAL_FAILURE(ExpectTexts(cases));

    // 64 MB of the log after the launch: what is read of it does not reach the launch, so there
    // is no verdict, only the last connection.
    const std::wstring path = steam.File(kLog);
    ASSERT_TRUE(test_support::MakeSparseFile(path, std::uint64_t{64} << 20));
    ASSERT_TRUE(test_support::AppendToFile(
        path, "\r\n" + SignedInRun("2026-12-22 10:00:00", "ext2-sgp1", "103.10.124.123:443")));
    ASSERT_TRUE(steam.WriteFile(kPreviousLog, hongKong));
    ASSERT_NO_FATAL_FAILURE(Reactivate());
    EXPECT_TRUE(StatusBecomes(L"Steam 上次连接：新加坡 · 12-22 10:00"));
    ExpectNoBox();
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

// --- The launch's steps: each box of a step comes while the launch is at that step.

class LaunchSteps : public StatusLineJourney {
  protected:
    void SetUp() override {
        StatusLineJourney::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_FALSE(steam.CopyIn(WindowsPath(ZANDREL_STAND_IN_STEAM_EXE), L"steam.exe").empty());
        ASSERT_FALSE(running.CopyIn(WindowsPath(ZANDREL_STAND_IN_STEAM_EXE), L"steam.exe").empty());
        ASSERT_TRUE(steam.CreateFolder(L"config"));
        ASSERT_TRUE(steam.WriteFile(L"config\\config.vdf", "\"CM\"\t\"1.2.3.4:27017\"\r\n"));
        ASSERT_TRUE(registry.Set(L"SteamExe", steam.File(L"steam.exe")));
        ASSERT_TRUE(steam.WriteFile(kLog, kHongKongRun));
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(StatusBecomes(kHongKongText));
        ASSERT_TRUE(BringToFront(window));
    }

    // Selects Hong Kong and clicks the launch button.
    void LaunchHongKong() const {
        RemoteListView rows(list);
        const std::optional<POINT> row = rows.RowCentre(3);
        ASSERT_TRUE(row.has_value());
        Click(list, *row);
        ASSERT_TRUE(WaitUntil([&] { return rows.SelectedRow() == 3; }));
        Click(button, ClientCentre(button));
    }

    // Waits for the box titled `title`, checks the status line while it is open, closes it.
    void ExpectBoxDuringStep(std::wstring_view title, std::wstring_view step) const {
        HWND box = WaitForMessageBox(program->ProcessId());
        ASSERT_NE(box, nullptr) << "no box";
        EXPECT_EQ(ReadMessageBox(box).title, title);
        EXPECT_EQ(Status(), step);
        ASSERT_TRUE(BringToFront(box));
        PressKey(VK_RETURN);
        EXPECT_TRUE(WaitUntil([box] { return !::IsWindow(box) || !::IsWindowVisible(box); }));
    }

    ScratchFolder running;
    std::optional<RunningProgram> client;
};

// A client that cannot be ended stops the launch while it closes Steam; after the box the
// line says again where Steam last connected.
TEST_F(LaunchSteps, ClosingSteam) {
    client = RunningProgram::Start(running.File(L"steam.exe"), running.Path());
    ASSERT_TRUE(client.has_value());
    ASSERT_TRUE(test_support::DenyTermination(client->Handle()));
    ASSERT_NO_FATAL_FAILURE(LaunchHongKong());
    ASSERT_NO_FATAL_FAILURE(ExpectBoxDuringStep(L"Steam仍在运行", L"正在关闭 Steam…"));
    EXPECT_TRUE(StatusBecomes(kHongKongText));
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

// A configuration file held without sharing: its box comes while the files are rewritten,
// and the launch goes on to start the client.
TEST_F(LaunchSteps, RewritingTheConfiguration) {
    HeldByAnotherProcess holder(steam.File(L"config\\config.vdf"), L"none");
    ASSERT_TRUE(holder.Holding());
    ASSERT_NO_FATAL_FAILURE(LaunchHongKong());
    ASSERT_NO_FATAL_FAILURE(ExpectBoxDuringStep(L"写出失败", L"正在改写配置文件…"));
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

// A client that does not start: its box comes at the last step; the launch stops there, and
// the line then tells of the launch.
TEST_F(LaunchSteps, StartingSteam) {
    ASSERT_TRUE(registry.Set(L"SteamExe", steam.File(L"missing.exe")));
    ASSERT_NO_FATAL_FAILURE(LaunchHongKong());
    ASSERT_NO_FATAL_FAILURE(ExpectBoxDuringStep(L"运行失败", L"正在启动 Steam…"));
    // The files were rewritten for Hong Kong before the start was tried: the launch counts,
    // and the log has nothing since.
    EXPECT_TRUE(StatusBecomes(std::wstring(L"已选 香港：Steam 还没有连接\r\n") + kHongKongText));
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

// --- After a launch: the verdict on it, and the mark of the region config.vdf points at.

// The local time "YYYY-MM-DD hh:mm:ss" `seconds` after `stamp` (before it for a negative
// count; by Windows' own calendar); empty when `stamp` is no such time.
std::string SecondsLater(const std::string& stamp, long long seconds) {
    SYSTEMTIME parts{};
    FILETIME time{};
    if (std::sscanf(stamp.c_str(), "%4hu-%2hu-%2hu %2hu:%2hu:%2hu", &parts.wYear, &parts.wMonth,
                    &parts.wDay, &parts.wHour, &parts.wMinute, &parts.wSecond) != 6 ||
        !::SystemTimeToFileTime(&parts, &time)) {
        return {};
    }
    ULARGE_INTEGER ticks{};
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    ticks.QuadPart += static_cast<ULONGLONG>(seconds * 10'000'000);  // in 100 ns
    time.dwLowDateTime = ticks.LowPart;
    time.dwHighDateTime = ticks.HighPart;
    if (!::FileTimeToSystemTime(&time, &parts)) {
        return {};
    }
    char text[32] = {};
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", parts.wYear, parts.wMonth,
                  parts.wDay, parts.wHour, parts.wMinute, parts.wSecond);
    return text;
}

// The tip of a figure that reads 不可达 (in the test prefixes zandrel.exe measures nothing).
constexpr wchar_t kUnreachableMeaning[] =
    L"不可达：连接被拒绝、无法到达，或对方不是 Steam 连接服务器";

// Steam's own list of WebSocket CMs of several sites, as the client writes it back.
constexpr std::string_view kSteamOwnConfig =
    "\"InstallConfigStore\"\r\n{\r\n"
    "\t\t\t\t\"CM\"\t\t\"103.28.54.165:27017\"\r\n"
    "\t\t\t\t\"CMWebSocket\"\r\n\t\t\t\t{\r\n"
    "\t\t\t\t\t\"ext1-hkg1.steamserver.net:443\"\r\n\t\t\t\t\t{\r\n\t\t\t\t\t}\r\n"
    "\t\t\t\t\t\"ext1-tyo3.steamserver.net:27019\"\r\n\t\t\t\t\t{\r\n\t\t\t\t\t}\r\n"
    "\t\t\t\t\t\"cmp1-sgp1.steamserver.net:443\"\r\n\t\t\t\t\t{\r\n\t\t\t\t\t}\r\n"
    "\t\t\t\t}\r\n}\r\n";

class AfterALaunch : public LaunchSteps {
  protected:
    // The tip shown while the mouse rests on `row`'s name.
    [[nodiscard]] std::wstring RowTip(int row) const {
        const std::optional<POINT> centre = RemoteListView(list).RowCentre(row);
        if (!centre) {
            return L"(no row)";
        }
        return TipAt(list, POINT{centre->x / 2, centre->y}, 3000);
    }

    // The tip of `row`'s figure once the row is measured.
    [[nodiscard]] std::wstring FigureTip(int row) const {
        RemoteListView rows(list);
        const std::optional<RECT> bounds = rows.RowRect(row);
        if (!bounds || !WaitUntil([&] { return rows.CellText(row, 2).starts_with(L"不可达"); })) {
            return L"(not measured)";
        }
        return TipAt(list, POINT{bounds->right - 12, (bounds->top + bounds->bottom) / 2});
    }

    // Launches Hong Kong, waits for the program to end, and gives the launch time that it
    // stored, "YYYY-MM-DD hh:mm:ss".
    void LaunchAndReadItsTime(std::string& stored) const {
        ASSERT_NO_FATAL_FAILURE(LaunchHongKong());
        ASSERT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
        const std::optional<std::string> settings = folder.ReadFile(kSettingsFile);
        ASSERT_TRUE(settings.has_value());
        const size_t at = settings->find("\r\ntime=");
        ASSERT_NE(at, std::string::npos) << *settings;
        stored = settings->substr(at + 7, 19);
    }
};

// A launch for Hong Kong remembers it; Steam's log then shows a connection after it, and the
// next start says the switch took and marks Hong Kong, which config.vdf now points at. A
// connection elsewhere says it did not take; Steam's own list written back leaves no mark.
TEST_F(AfterALaunch, TheNextStartTellsWhetherTheSwitchTook) {
    std::string stored;
    ASSERT_NO_FATAL_FAILURE(LaunchAndReadItsTime(stored));
    // Steam connects to Hong Kong a second after the launch. The completion to Singapore in
    // the launch's own second is the old Steam's, and says nothing.
    const std::string launched = SecondsLater(stored, 1);
    ASSERT_FALSE(launched.empty()) << stored;
    const std::wstring shortStamp(launched.begin() + 5, launched.begin() + 16);

    const std::string oldSteams =
        "[" + stored + "] ConnectionCompleted() (103.10.124.123:27017, TCP)\r\n";
    const std::string run = oldSteams + "[" + launched +
                            "] Connect() starting connection (eNetQOSLevelHigh, "
                            "ext1-hkg1.steamserver.net:443, WebSocket)\r\n"
                            "[" +
                            launched +
                            "] ConnectionCompleted() (103.28.54.165:443, WebSocket)\r\n"
                            "[" +
                            launched +
                            "] [Logged On, 4, 7] [U:1:1] RecvMsgClientLogOnResponse() : "
                            "processing complete\r\n";
    ASSERT_TRUE(steam.WriteFile(kLog, std::string(kHongKongRun) + run));
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(StatusBecomes(L"已生效：Steam 连接了 香港 · " + shortStamp));
    ExpectInPlace();
    // The selection elsewhere, so the mark shows in its own colour.
    RemoteListView rows(list);
    const std::optional<POINT> first = rows.RowCentre(1);
    ASSERT_TRUE(first.has_value());
    Click(list, *first);
    ASSERT_TRUE(WaitUntil([&] { return rows.SelectedRow() == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return MarkedRows() == std::vector<int>{3}; }));
    EXPECT_EQ(rows.CellText(3), L"香港") << "the row's text changed";
    EXPECT_NE(RowTip(3).find(L"Steam 的配置文件指向此地区"), std::wstring::npos);

    // A connection to Singapore after the launch: the switch did not take. The older
    // connection to Hong Kong comes before the launch and says nothing.
    const std::string singapore = "[" + launched +
                                  "] Connect() starting connection (eNetQOSLevelHigh, "
                                  "cmp1-sgp1.steamserver.net:443, WebSocket)\r\n"
                                  "[" +
                                  launched +
                                  "] ConnectionCompleted() (103.10.124.123:443, WebSocket)\r\n";
    ASSERT_TRUE(steam.WriteFile(kLog, std::string(kHongKongRun) + singapore));
    // Steam wrote its own list back: no region is marked.
    ASSERT_TRUE(steam.WriteFile(L"config\\config.vdf", kSteamOwnConfig));
    ASSERT_NO_FATAL_FAILURE(Reactivate());
    EXPECT_TRUE(StatusBecomes(L"未生效：Steam 连接了 新加坡（未登录）· " + shortStamp));
    EXPECT_TRUE(WaitUntil([&] { return MarkedRows().empty(); }));
    EXPECT_EQ(RowTip(3).find(L"Steam 的配置文件指向此地区"), std::wstring::npos);

    // A log written before the launch only: chosen, no connection yet; the last one below.
    ASSERT_TRUE(steam.WriteFile(kLog, kHongKongRun));
    ASSERT_TRUE(steam.WriteFile(
        L"config\\config.vdf",
        "\t\t\t\t\"CM\"\t\t\"45.121.184.20:27017\"\n\t\t\t\t\text1-tyo3.steamserver.net:443\n"));
    ASSERT_NO_FATAL_FAILURE(Reactivate());
    EXPECT_TRUE(StatusBecomes(std::wstring(L"已选 香港：Steam 还没有连接\r\n") + kHongKongText));
    EXPECT_TRUE(WaitUntil([&] { return MarkedRows() == std::vector<int>{5}; }))
        << "Tokyo is not marked";
    ExpectNoBox();
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

// The mark of the region that config.vdf points at (Hong Kong, the third row) shows in every
// state of its row (another row selected, with the list's focus or without, under the mouse,
// the row itself selected with the focus or without) in the colour that stands out on what
// lies under it in the mark's space: the selection's white on the selection's blue,
// its own green on anything else.
TEST_F(StatusLineJourney, TheMarkShowsInEveryStateOfItsRow) {
    ASSERT_TRUE(steam.CreateFolder(L"config"));
    ASSERT_TRUE(steam.WriteFile(L"config\\config.vdf",
                                "\"InstallConfigStore\"\r\n{\r\n"
                                "\t\t\t\t\"CM\"\t\t\"103.28.54.165:27017\"\r\n"
                                "\t\t\t\t\text1-hkg1.steamserver.net:443\r\n}\r\n"));
    ASSERT_TRUE(steam.WriteFile(kLog, kHongKongRun));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(StatusBecomes(kHongKongText));
    ASSERT_TRUE(BringToFront(window));
    RemoteListView rows(list);
    const std::optional<RECT> bounds = rows.RowRect(3);
    const std::optional<RECT> label = rows.RowRect(3, LVIR_LABEL);
    const std::optional<POINT> first = rows.RowCentre(1);
    ASSERT_TRUE(bounds && label && first);
    // The space before the name, and a point of the row right of the name.
    const RECT space{bounds->left, bounds->top, label->left, bounds->bottom};
    const POINT inRow{ClientRect(list).right - 8, (bounds->top + bounds->bottom) / 2};

    constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
    constexpr COLORREF kTint = RGB(0xCC, 0xE8, 0xFF);
    constexpr COLORREF highlight = RGB(0x00, 0x63, 0xB1);
    constexpr COLORREF highlightText = RGB(0xFF, 0xFF, 0xFF);
    struct State {
        const char* name;
        std::function<void()> enter;
        COLORREF row;  // the row's colour right of its name, which tells that the state is there
    };
    const std::vector<State> states = {
        {"another row selected, the list focused", [&] { Click(list, *first); }, kWhite},
        {"under the mouse", [&] { MoveMouse(ClientToScreenPoint(list, inRow)); }, kWhite},
        {"the focus in the parameters box", [&] { Click(edit, ClientCentre(edit)); }, kWhite},
        {"selected, focused, under the mouse", [&] { Click(list, inRow); }, highlight},
        {"selected, focused",
         [&] {
             MoveMouse(ClientToScreenPoint(window, POINT{4, 4}));
         },
         highlight},
        {"selected, the focus in the parameters box", [&] { Click(edit, ClientCentre(edit)); },
         kTint},
    };
    for (const State& state : states) {
        state.enter();
        ASSERT_TRUE(WaitUntil([&] { return ScreenPixel(list, inRow) == state.row; }))
            << state.name << ": the row is " << std::hex << ScreenPixel(list, inRow);
        COLORREF under = CLR_INVALID;
        COLORREF mark = CLR_INVALID;
        int markPixels = 0;
        const bool shown = WaitUntil([&] {
            const Picture picture = CaptureScreen(list, space);
            under = MostCommonColour(picture);
            mark = under == highlight ? highlightText : kMarkColour;
            markPixels =
                static_cast<int>(std::count(picture.pixels.begin(), picture.pixels.end(), mark));
            return under != CLR_INVALID && mark != under && markPixels >= 8;
        });
        EXPECT_TRUE(shown) << state.name << ": " << markPixels << " pixels of " << std::hex << mark
                           << " on " << under;
    }
    EXPECT_EQ(rows.CellText(3), L"香港");
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

// A server list with two rows of Hong Kong that share the CM host and an address, and a
// launch of the second: Steam's connection to that host after it names the second, the switch
// took, and the mark goes on the second, which config.vdf points at.
TEST_F(StatusLineJourney, TiedRowsNameTheOneLaunched) {
    ASSERT_TRUE(folder.WriteFile(
        kServerFile, ServerFile({{L"香港", "103.28.54.165:27017", "ext1-hkg1.steamserver.net:443"},
                                 {L"香港备用", "103.28.54.181:27017;103.28.54.165:27018",
                                  "ext1-hkg1.steamserver.net:443"}},
                                false)));
    ASSERT_TRUE(steam.CreateFolder(L"config"));
    ASSERT_TRUE(steam.WriteFile(L"config\\config.vdf",
                                "\t\t\t\t\"CM\"\t\t\"103.28.54.181:27017;103.28.54.165:27018\"\r\n"
                                "\t\t\t\t\t\"ext1-hkg1.steamserver.net:443\"\r\n"));
    ASSERT_TRUE(steam.WriteFile(
        kLog,
        "[2026-12-21 09:30:05] Connect() starting connection (eNetQOSLevelHigh, "
        "ext1-hkg1.steamserver.net:443, WebSocket)\r\n"
        "[2026-12-21 09:30:05] ConnectionCompleted() (103.28.54.165:443, WebSocket)\r\n"
        "[2026-12-21 09:30:06] [Logged On, 4, 7] [U:1:1] RecvMsgClientLogOnResponse() : "
        "processing complete\r\n"));
    ASSERT_NO_FATAL_FAILURE(Start("[Launch]\r\nregion=香港备用\r\ntime=2026-12-21 09:00:00\r\n"));
    EXPECT_TRUE(StatusBecomes(L"已生效：Steam 连接了 香港备用 · 12-21 09:30"));
    RemoteListView rows(list);
    ASSERT_TRUE(WaitUntil([&] { return rows.RowCount() == 2; }));
    EXPECT_TRUE(WaitUntil([&] { return MarkedRows() == std::vector<int>{2}; }));
    ExpectNoBox();
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

// After a launch for Hong Kong Steam asks its directory for servers before it connects.
// Where the directory answers, Steam takes a server of the answer (here Singapore): the switch
// did not take, the second line says why, and the status line's tip explains it. Where the
// call fails, Steam takes the list of config.vdf that the launch rewrote: the switch took.
TEST_F(AfterALaunch, TheNextStartTellsWhereSteamTookItsServers) {
    std::string stored;
    ASSERT_NO_FATAL_FAILURE(LaunchAndReadItsTime(stored));
    const std::string launched = SecondsLater(stored, 1);
    ASSERT_FALSE(launched.empty()) << stored;
    const std::wstring shortStamp(launched.begin() + 5, launched.begin() + 16);
    const std::string at = "[" + launched + "] ";
    auto connection = [&](std::string_view host, std::string_view address) {
        return at +
               "[Connecting, 0, 11] [U:1:0] Connect() starting connection (eNetQOSLevelHigh, " +
               std::string(host) + ", WebSocket)\r\n" + at +
               "[Connecting, 0, 11] [U:1:0] ConnectionCompleted() (" + std::string(address) +
               ", WebSocket)\r\n" + at +
               "[Logged On, 4, 7] [U:1:1] RecvMsgClientLogOnResponse() : processing complete\r\n";
    };
    const std::string asked = at +
                              "CCMInterface::YieldingConnect -- calling "
                              "ISteamDirectory/GetCMListForConnect/?cellid=33&qoslevel=3\r\n";

    // The directory answers.
    ASSERT_TRUE(test_support::AppendToFile(
        steam.File(kLog),
        asked + at + "GetCMListForConnect -- got 16 Netfilter CMs and 344 WebSocket CMs\r\n" + at +
            "[Connecting, 0, 0] [U:1:0] PingWebSocketCM() (cmp1-sgp1.steamserver.net:443) "
            "results: 35.4896ms + load 42.0000\r\n" +
            connection("cmp1-sgp1.steamserver.net:443", "103.10.124.123:443")));
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::wstring text =
        L"未生效：Steam 连接了 新加坡 · " + shortStamp + L"\r\n原因：Steam 改用了目录给的服务器";
    EXPECT_TRUE(StatusBecomes(text));
    EXPECT_EQ(TipAt(status, ClientCentre(status)),
              text +
                  L"\r\nSteam 每次连接前会向 Steam 目录索取服务器；这次目录应答了，Steam "
                  L"从中选了测得最快的服务器，没有用配置文件中的列表。只有目录没有应答时，Steam "
                  L"才用配置文件中的列表。\r\n" +
                  shortStamp + L"  新加坡\r\n12-20 21:08  香港");
    // Steam's own figure of Singapore, in the tip of its figure; Tokyo has none.
    EXPECT_EQ(FigureTip(4),
              std::wstring(kUnreachableMeaning) + L"\r\nSteam 测得 35 ms · " + shortStamp);
    EXPECT_EQ(FigureTip(5), kUnreachableMeaning);
    PressKey(VK_ESCAPE);
    ASSERT_EQ(program->WaitForExit(), std::optional<DWORD>(0));

    // The log as the launch left it, then an attempt whose directory call fails.
    ASSERT_TRUE(steam.WriteFile(kLog, kHongKongRun));
    ASSERT_TRUE(test_support::AppendToFile(
        steam.File(kLog),
        asked + at + "GetCMListForConnect -- web API call failed (status = 0)\r\n" + at +
            "[Connecting, 4, 0] [U:1:1000001] Existing WebSocket ping data "
            "(ext1-hkg1.steamserver.net:443) results: 63.5138ms + load 49.0000 (26164 seconds "
            "ago)\r\n" +
            connection("ext1-hkg1.steamserver.net:443", "103.28.54.165:443")));
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(StatusBecomes(L"已生效：Steam 连接了 香港 · " + shortStamp +
                              L"\r\nSteam 用了配置文件中的服务器"));
    // Cached data: measured 26164 seconds before its line.
    const std::string measured = SecondsLater(launched, -26164);
    ASSERT_FALSE(measured.empty());
    EXPECT_EQ(FigureTip(3), std::wstring(kUnreachableMeaning) + L"\r\nSteam 测得 64 ms · " +
                                std::wstring(measured.begin() + 5, measured.begin() + 16));
    ExpectNoBox();
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

// --- How a line too long is shortened, and the colour of the verdict word: the screen set
// against texts that the test draws itself in the default face, and against literal colours.

constexpr COLORREF kGreen = RGB(0x17, 0x75, 0x2F);
constexpr COLORREF kRed = RGB(0xB7, 0x1C, 0x1C);

// Launches remembered a day before the clock's today, so that they count, and Steam's
// connections after them.
constexpr char kAmsterdamLaunch[] =
    "[Steam]\r\nparameter=-udp -nofriendsui\r\n\r\n"
    "[Launch]\r\nregion=荷兰阿姆斯特丹\r\ntime=2026-12-20 09:30:00\r\n";
constexpr char kHongKongLaunch[] =
    "[Steam]\r\nparameter=-udp -nofriendsui\r\n\r\n"
    "[Launch]\r\nregion=香港\r\ntime=2026-12-20 09:30:00\r\n";

// True when `pixel` is `ink` laid over the background at some coverage, as a glyph's edge is.
bool IsInkOf(COLORREF pixel, COLORREF ink) {
    const int inkChannels[] = {GetRValue(ink), GetGValue(ink), GetBValue(ink)};
    const int pixelChannels[] = {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
    const int below[] = {GetRValue(kBackground), GetGValue(kBackground), GetBValue(kBackground)};
    int widest = 0;
    for (int i = 1; i < 3; ++i) {
        if (std::abs(inkChannels[i] - below[i]) > std::abs(inkChannels[widest] - below[widest])) {
            widest = i;
        }
    }
    const double coverage = static_cast<double>(pixelChannels[widest] - below[widest]) /
                            (inkChannels[widest] - below[widest]);
    for (int i = 0; i < 3; ++i) {
        const double expected = below[i] + coverage * (inkChannels[i] - below[i]);
        if (std::abs(pixelChannels[i] - expected) > 4.0) {
            return false;
        }
    }
    return true;
}

// "RRGGBB" of `colour`.
std::string RgbText(COLORREF colour) {
    char text[8] = {};
    std::snprintf(text, sizeof(text), "%02X%02X%02X", GetRValue(colour), GetGValue(colour),
                  GetBValue(colour));
    return text;
}

// True for a pixel that a glyph covers well enough to tell its colour.
bool IsInk(COLORREF pixel) {
    return Distance(pixel, kBackground) >= 144;
}

// Texts drawn as the status line draws its grey text, at the test's DPI.
class TextPainter {
  public:
    TextPainter() : font(DefaultFaceAt(TestDpi())) {}

    // The width of `text` and the height of a line.
    [[nodiscard]] SIZE Extent(std::wstring_view text) const {
        const ui::WindowDc screen = ui::WindowDc::Client(nullptr);
        const ui::SelectedObject selected(screen.Get(), font.Get());
        SIZE extent{};
        ::GetTextExtentPoint32W(screen.Get(), text.data(), static_cast<int>(text.size()), &extent);
        return extent;
    }

    [[nodiscard]] Picture Draw(std::wstring_view text) const {
        const SIZE size = Extent(text);
        return DrawPicture(size.cx, size.cy, [&](HDC dc) {
            const RECT all{0, 0, size.cx, size.cy};
            const ui::UniqueBrush background(::CreateSolidBrush(kBackground));
            ::FillRect(dc, &all, background.Get());
            const ui::SelectedObject selected(dc, font.Get());
            ::SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, kLineTextColour);
            ::TextOutW(dc, 0, 0, text.data(), static_cast<int>(text.size()));
        });
    }

  private:
    ui::UniqueFont font;
};

// The first place, row by row, where `sample` shows in `screen` with its top-left corner inside
// `corners`; nullopt when it shows nowhere there.
std::optional<POINT> WhereShown(const Picture& screen, const Picture& sample, const RECT& corners) {
    for (int y = std::max<int>(corners.top, 0);
         y < std::min<int>(corners.bottom, screen.height - sample.height + 1); ++y) {
        for (int x = std::max<int>(corners.left, 0);
             x < std::min<int>(corners.right, screen.width - sample.width + 1); ++x) {
            bool same = true;
            for (int j = 0; same && j < sample.height; ++j) {
                for (int i = 0; same && i < sample.width; ++i) {
                    same = Distance(screen.At(x + i, y + j), sample.At(i, j)) <= 12;
                }
            }
            if (same) {
                return POINT{x, y};
            }
        }
    }
    return std::nullopt;
}

std::optional<POINT> WhereShown(const Picture& screen, const Picture& sample) {
    return WhereShown(screen, sample, RECT{0, 0, screen.width, screen.height});
}

// True when `rect` of `screen` holds only the background.
bool Blank(const Picture& screen, const RECT& rect) {
    for (int y = std::max<int>(rect.top, 0); y < std::min<int>(rect.bottom, screen.height); ++y) {
        for (int x = std::max<int>(rect.left, 0); x < std::min<int>(rect.right, screen.width);
             ++x) {
            if (screen.At(x, y) != kBackground) {
                return false;
            }
        }
    }
    return true;
}

// Whether every pixel of `screen` that a glyph covers is ink of its colour, `wordColour` inside
// `word` and grey elsewhere, and some pixel inside `word` is `wordColour` itself.
testing::AssertionResult InkedAs(const Picture& screen, const RECT& word, COLORREF wordColour) {
    bool wholeColourSeen = false;
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const COLORREF pixel = screen.At(x, y);
            const bool inWord = ::PtInRect(&word, POINT{x, y}) != FALSE;
            const COLORREF ink = inWord ? wordColour : kLineTextColour;
            wholeColourSeen = wholeColourSeen || (inWord && pixel == wordColour);
            if (IsInk(pixel) && !IsInkOf(pixel, ink)) {
                return testing::AssertionFailure()
                       << "pixel " << x << ", " << y << " is " << RgbText(pixel) << ", not ink of "
                       << RgbText(ink);
            }
        }
    }
    if (!wholeColourSeen) {
        return testing::AssertionFailure() << "no pixel of the word in its whole colour";
    }
    return testing::AssertionSuccess();
}

// A line too long for the window keeps its verdict word, its mark and its time whole and
// shortens its name, "…" inside it; the window text stays whole. Both lines name the longest
// regions of the built-in list, neither signed in.
TEST_F(StatusLineJourney, ALineTooLongShortensItsNameAndKeepsItsTime) {
    ASSERT_TRUE(steam.WriteFile(
        kLog, ConnectionRun("2026-12-20 09:30:41", "ext1-ams1", "155.133.248.38:443", false) +
                  ConnectionRun("2026-12-20 16:05:12", "ext1-sto1", "162.254.198.44:443", false)));
    ASSERT_NO_FATAL_FAILURE(Start(kAmsterdamLaunch));
    ASSERT_TRUE(
        StatusBecomes(L"已生效：Steam 连接了 荷兰阿姆斯特丹（未登录）· 12-20 09:30\r\n"
                      L"Steam 上次连接：瑞典斯德哥尔摩（未登录）· 12-20 16:05"));

    const TextPainter painter;
    const Picture ellipsis = painter.Draw(L"…");
    struct Shown {
        const wchar_t* nameStart;  // the name's first character
        const wchar_t* end;        // what follows the name, to the end of the line
    };
    const Shown lines[] = {{L"荷", L"（未登录）· 12-20 09:30"},
                           {L"瑞", L"（未登录）· 12-20 16:05"}};
    int lastTop = -1;
    for (const Shown& line : lines) {
        SCOPED_TRACE(Narrow(line.end));
        const Picture end = painter.Draw(line.end);
        Picture screen;
        std::optional<POINT> at;
        EXPECT_TRUE(WaitUntil([&] {
            screen = CaptureScreen(status, ClientRect(status));
            at = WhereShown(screen, end);
            return at.has_value();
        })) << "the line does not end so";
        if (!at) {
            continue;
        }
        EXPECT_GT(at->y, lastTop) << "not below the line before";
        lastTop = at->y;
        EXPECT_TRUE(Blank(screen, RECT{at->x + end.width, at->y, screen.width, at->y + end.height}))
            << "something is drawn after the time";
        // The name's first character, then a "…", on the same line before the mark.
        const std::optional<POINT> first =
            WhereShown(screen, painter.Draw(line.nameStart), RECT{0, at->y, at->x, at->y + 1});
        ASSERT_TRUE(first) << "the name's first character is not drawn before the mark";
        EXPECT_TRUE(WhereShown(screen, ellipsis, RECT{first->x + 1, at->y, at->x, at->y + 1}))
            << "no \"…\" between the name's first character and the mark";
    }
    ExpectNoBox();
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

// The verdict word in a colour that says it: green for 已生效, red for 未生效; the rest of the
// line, and the line of a launch that Steam has not followed yet, grey.
TEST_F(StatusLineJourney, TheVerdictWordIsDrawnInAColourThatSaysIt) {
    struct Case {
        const char* name;
        std::string log;
        std::wstring text;
        COLORREF word;  // the colour of the first line's first three characters
    };
    const std::vector<Case> cases = {
        {"took", ConnectionRun("2026-12-20 09:30:41", "ext1-hkg1", "103.28.54.165:443", true),
         L"已生效：Steam 连接了 香港 · 12-20 09:30", kGreen},
        {"not taken", ConnectionRun("2026-12-20 09:30:41", "cmp1-sgp1", "103.10.124.123:443", true),
         L"未生效：Steam 连接了 新加坡 · 12-20 09:30", kRed},
        {"not yet", ConnectionRun("2026-12-19 21:08:27", "ext1-hkg1", "103.28.54.165:443", true),
         L"已选 香港：Steam 还没有连接\r\nSteam 上次连接：香港 · 12-19 21:08", kLineTextColour},
    };
    const TextPainter painter;
    const int lineHeight = painter.Extent(L"已").cy;
    const int wordWidth = painter.Extent(L"已生效").cx;
    ASSERT_TRUE(steam.WriteFile(kLog, cases.front().log));
    ASSERT_NO_FATAL_FAILURE(Start(kHongKongLaunch));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(steam.WriteFile(kLog, c.log));
        ASSERT_NO_FATAL_FAILURE(Reactivate());
        ASSERT_TRUE(StatusBecomes(c.text));
        // The lines sit in the middle of the line's height, one line of the font each (each of
        // these texts fits in one).
        const int lineCount = c.text.find(L"\r\n") == std::wstring::npos ? 1 : 2;
        testing::AssertionResult inked = testing::AssertionFailure();
        EXPECT_TRUE(WaitUntil([&] {
            const Picture screen = CaptureScreen(status, ClientRect(status));
            const int top = (screen.height - lineCount * lineHeight) / 2;
            inked = InkedAs(screen, RECT{0, top, wordWidth, top + lineHeight}, c.word);
            return static_cast<bool>(inked);
        })) << inked.message();
    }
    ExpectNoBox();
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace zandrel::e2e
