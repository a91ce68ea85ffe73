#include "app/servers/server_list_refresh.h"

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/program_objects.h"
#include "app/servers/response_times.h"
#include "app/servers/server_list.h"
#include "app/status/status_line.h"
#include "data/server_list_file.h"
#include "directory/catalogue_refresh.h"
#include "directory/directory_address.h"
#include "directory/directory_settings.h"
#include "directory/refresh_outcome.h"
#include "files/whole_file.h"
#include "text/wide_text.h"
#include "ui/event_pump.h"
#include "ui/message_box.h"

namespace zandrel::app {
namespace {

// Posted by the refresh's worker once the directory's replies are in.
constexpr UINT kRefreshEndedMessage = WM_APP + 0x106;
// Posted by the refresh's requests as each ends (wParam: the refresh's number).
constexpr UINT kRequestEndedMessage = WM_APP + 0x116;
// A refresh that ends during a launch waits for the launch: its box would stop the launch's
// waits, and the launch reads the catalogue that the refresh changes.
constexpr UINT_PTR kAfterLaunchTimer = 0x106;
constexpr UINT kAfterLaunchCheckMs = 250;

constexpr char kBoxTitle[] = "更新服务器列表";

// What the running refresh asked, for reading its replies.
std::vector<std::string> askedQueries;
std::string askedAddress;
// The running refresh's number, and how many of its requests have ended.
WPARAM refreshNumber = 0;
size_t requestsEnded = 0;
// True while a launch runs, as the window tells.
bool (*launchRunning)() = [] { return false; };

// A box belongs to the window: once the window is gone, none opens.
void ShowBox(const std::string& text) {
    if (HWND window = MainWindow->Handle()) {
        ui::ShowMessageBox(window, kBoxTitle, text, ui::kInformationIcon);
    }
}

// The catalogue that a refresh starts from and writes back: the file's when it is usable,
// the built-in one when there is no file. nullopt (after a box) when the file exists but
// cannot be used: it is the user's to mend, never to overwrite.
struct FileState {
    data::Catalogue catalogue;
    std::string bytes;  // empty when there is no file
};

std::optional<FileState> LookAtFile(const files::Path& path) {
    if (!files::FileExists(path)) {
        return FileState{data::BuiltInCatalogue(), {}};
    }
    // Sized before it is read: a file over its limit is refused unread.
    files::LimitedRead read = files::ReadFileUpTo(path, data::kServerListMaxBytes);
    data::ServerListReading reading = ReadingOf(read);
    if (!reading.Usable()) {
        ShowBox(text::Narrow(path) +
                "\n文件无法使用，请先修正或删除它，再更新服务器列表。\n文件没有改动。");
        return std::nullopt;
    }
    return FileState{std::move(reading.catalogue), std::move(read.bytes)};
}

std::string FaultText(const directory::RefreshOutcome& outcome) {
    using directory::RefreshFault;
    const std::string directory = "Steam 目录（" + askedAddress + "）";
    switch (outcome.fault) {
        case RefreshFault::kNone:
            break;
        case RefreshFault::kNoHttp:
            return "无法使用系统的 WinHTTP 组件。";
        case RefreshFault::kBadAddress:
            return "[Directory] 中的 Address 不是可用的 http:// 或 https:// 地址。";
        case RefreshFault::kTimeout:
            return directory + "在 " + std::to_string(directory::kRequestLimitMs / 1000) +
                   " 秒内没有应答。";
        case RefreshFault::kCannotConnect:
            return "无法连接 " + directory + "：连接被拒绝，或地址无法访问。";
        case RefreshFault::kSecureChannel:
            return "与 " + directory + "的安全连接（HTTPS）失败。";
        case RefreshFault::kHttpStatus:
            return directory + "回答了 HTTP 错误 " + std::to_string(outcome.httpStatus) + "。";
        case RefreshFault::kTooLarge:
            return directory + "的应答超过 1 MB，没有采用。";
        case RefreshFault::kNotJson:
            return directory + "的应答不是 JSON。";
        case RefreshFault::kBadShape:
            return directory + "的应答不是服务器列表。";
        case RefreshFault::kNotSuccess:
            return directory + "回答请求没有成功（success 不是 true）。";
        case RefreshFault::kNoEntries:
            return directory + "的应答中没有任何一个地区的服务器。";
        case RefreshFault::kOther:
            return "与 " + directory + "的连接出错。";
    }
    return {};
}

std::string SuccessText(const directory::RefreshResult& result) {
    std::string text = "已更新 " + std::to_string(result.refreshed.size()) + " 个地区的服务器：";
    for (size_t i = 0; i < result.refreshed.size(); ++i) {
        text += (i > 0 ? "、" : "") + result.refreshed[i];
    }
    text += "。";
    if (!result.kept.empty()) {
        text += "\n以下 " + std::to_string(result.kept.size()) +
                " 个地区没有得到新的服务器，保留原来的列表：\n";
        for (size_t i = 0; i < result.kept.size(); ++i) {
            text += (i > 0 ? "、" : "") + result.kept[i];
        }
    }
    return text;
}

std::string UpdatedNow() {
    SYSTEMTIME now{};
    ::GetSystemTime(&now);
    return directory::UpdatedText(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                                  now.wSecond);
}

// Writes the refreshed catalogue into the file as it was found (`fileBytes`, empty when there
// is none); false (after a box) when it cannot be.
bool WriteRefreshed(const files::Path& path,
                    const std::string& fileBytes,
                    const data::Catalogue& catalogue) {
    data::ServerListReading refusal;
    const std::optional<std::string> bytes =
        directory::RefreshedFileBytes(fileBytes, catalogue, askedAddress, UpdatedNow(), &refusal);
    if (!bytes) {
        ShowBox("更新后的服务器列表无法写入文件：" + ProblemText(refusal) + "\n文件没有改动。");
        return false;
    }
    if (!files::ReplaceFileSafely(path, *bytes)) {
        ShowBox(text::Narrow(path) +
                "\n无法写入（被其他程序占用、没有权限或磁盘已满）。\n文件没有改动。");
        return false;
    }
    return true;
}

void StartRefresh() {
    if (ServerListRefresh->Running()) {
        return;
    }
    const files::Path path = data::ServerListPath(files::ExecutablePath());
    const std::optional<FileState> file = LookAtFile(path);
    if (!file) {
        return;
    }
    askedAddress = directory::AddressSetting(file->bytes);
    const std::optional<directory::DirectoryAddress> address =
        directory::ParseDirectoryAddress(askedAddress);
    if (!address) {
        ShowBox(FaultText({directory::RefreshFault::kBadAddress, 0, {}}) + "\n“" + askedAddress +
                "”\n服务器列表没有改动。");
        return;
    }
    askedQueries = directory::PlanQueries(file->catalogue);
    std::vector<std::string> paths;
    for (const std::string& query : askedQueries) {
        paths.push_back(directory::RequestPath(*address, query));
    }

    // The "延迟" column keeps the figures it has; the status line tells of the refresh.
    StopResponseRound();
    HWND window = MainWindow->Handle();
    const WPARAM number = ++refreshNumber;
    requestsEnded = 0;
    if (!ServerListRefresh->Start(
            *address, std::move(paths),
            [window] { ::PostMessageW(window, kRefreshEndedMessage, 0, 0); },
            [window, number] { ::PostMessageW(window, kRequestEndedMessage, number, 0); })) {
        ShowBox("无法开始更新。\n服务器列表没有改动。");
        StartResponseRound();
    }
    ShowStatus();
}

void OnRefreshEnded() {
    if (!ServerListRefresh->Running()) {
        return;
    }
    if (launchRunning()) {
        ::SetTimer(MainWindow->Handle(), kAfterLaunchTimer, kAfterLaunchCheckMs, nullptr);
        return;
    }
    ::KillTimer(MainWindow->Handle(), kAfterLaunchTimer);
    const std::vector<directory::DirectoryReply> replies = ServerListRefresh->TakeReplies();
    // The file may have been edited meanwhile: the answers go into what it holds now.
    const files::Path path = data::ServerListPath(files::ExecutablePath());
    std::optional<FileState> file = LookAtFile(path);
    if (file) {
        const directory::RefreshOutcome outcome =
            directory::FoldReplies(file->catalogue, askedQueries, replies);
        if (outcome.fault != directory::RefreshFault::kNone) {
            ShowBox(FaultText(outcome) + "\n服务器列表没有改动。");
        } else if (WriteRefreshed(path, file->bytes, outcome.result.regions)) {
            ShowBox(SuccessText(outcome.result));
        }
    }
    if (MainWindow->Handle() == nullptr) {
        return;  // closed while the box was open: nothing more is done for the window
    }
    FollowServerListFile();
    StartResponseRound();
    ShowStatus();
}

}  // namespace

// The refresh starts and ends outside every walk: its start stops the round that may be
// walking the rows, and its end replaces the catalogue.
std::string RefreshProgressText() {
    return "正在更新服务器列表（" + std::to_string(requestsEnded) + "/" +
           std::to_string(askedQueries.size()) + "）…";
}

void BindServerListRefresh(bool (*launching)()) {
    launchRunning = launching;
    // Each request's end counts (answered or failed), for the status line.
    MainWindow->Observe(kRequestEndedMessage, [](WPARAM number, LPARAM) {
        if (number == refreshNumber && ServerListRefresh->Running() &&
            requestsEnded < askedQueries.size()) {
            ++requestsEnded;
            ShowStatus();
        }
    });
    MainWindow->Observe(kRefreshEndedMessage, [](WPARAM, LPARAM) {
        ui::RunOutsideWalks(MainWindow->Handle(), OnRefreshEnded);
    });
    MainWindow->Observe(WM_TIMER, [](WPARAM timer, LPARAM) {
        if (timer == kAfterLaunchTimer) {
            ui::RunOutsideWalks(MainWindow->Handle(), OnRefreshEnded);
        }
    });
}

void RefreshServerList() {
    ui::RunOutsideWalks(MainWindow->Handle(), StartRefresh);
}

}  // namespace zandrel::app
