#include "app/servers/server_list.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_objects.h"
#include "app/servers/response_times.h"
#include "app/status/status_line.h"
#include "data/server_catalogue.h"
#include "data/server_list_file.h"
#include "files/whole_file.h"
#include "steam/process_start.h"
#include "ui/event_pump.h"
#include "ui/message_box.h"
#include "ui/text_code_page.h"

namespace zandrel::app {
namespace {

// What a look at the file found: its stamp and, when it exists, what reading it gave.
struct FileLook {
    files::FileStamp stamp;
    files::LimitedRead read;

    [[nodiscard]] bool SameContent(const FileLook& other) const {
        return stamp.exists == other.stamp.exists && read.status == other.read.status &&
               read.bytes == other.read.bytes;
    }
};

FileLook lastLook;
data::Catalogue shownCatalogue;
std::optional<data::ServerListReading> unreportedProblem;
// True while a launch runs, as the window tells.
bool (*launchRunning)() = [] { return false; };

files::Path FilePath() {
    return data::ServerListPath(files::ExecutablePath());
}

// Reads the file only when its stamp differs from `previous` (a file over its limit is never
// read): an activation costs one look at the file's size and time.
std::optional<FileLook> LookAtFile(const std::optional<FileLook>& previous) {
    FileLook look;
    const files::Path path = FilePath();
    look.stamp = files::StampOf(path);
    if (previous && look.stamp == previous->stamp) {
        return std::nullopt;
    }
    if (look.stamp.exists) {
        look.read = files::ReadFileUpTo(path, data::kServerListMaxBytes);
    }
    return look;
}

// The catalogue for what the look found; an unusable file gives the built-in catalogue and
// its problem.
data::Catalogue CatalogueFor(const FileLook& look,
                             std::optional<data::ServerListReading>& problem) {
    problem.reset();
    if (!look.stamp.exists) {
        return data::BuiltInCatalogue();
    }
    data::ServerListReading reading = ReadingOf(look.read);
    if (reading.Usable()) {
        return std::move(reading.catalogue);
    }
    problem = std::move(reading);
    return data::BuiltInCatalogue();
}

// A row for each region of `catalogue`, its name in the first cell; the region column then
// takes what the figures column leaves.
void AddRegionRows(const data::Catalogue& catalogue) {
    std::vector<std::string_view> names;
    names.reserve(catalogue.size());
    for (const data::CatalogueRegion& region : catalogue) {
        names.emplace_back(region.name);
    }
    RegionList->AddRows(names);
    RegionList->FillWidthWithColumn(1);
    RegionList->Redraw();
}

void ShowRows(const data::Catalogue& catalogue) {
    RegionList->DeleteAllRows();
    AddRegionRows(catalogue);
}

}  // namespace

std::string ProblemText(const data::ServerListReading& reading) {
    using data::ServerListProblem;
    std::string text;
    if (reading.line > 0) {
        text = "第 " + std::to_string(reading.line) + " 行：";
    }
    switch (reading.problem) {
        case ServerListProblem::kNone:
            break;
        case ServerListProblem::kUnreadable:
            text += "文件无法读取。";
            break;
        case ServerListProblem::kTooLarge:
            text += "文件大于 " + std::to_string(data::kServerListMaxBytes / 1024) + " KB。";
            break;
        case ServerListProblem::kUtf16:
            text += "文件是 UTF-16 编码，请另存为 UTF-8 或 ANSI。";
            break;
        case ServerListProblem::kBadText:
            text += "有无法识别的字符（文件应为 UTF-8 或 GBK 编码）。";
            break;
        case ServerListProblem::kNoRegion:
            text += "[Server] 中没有同时写有服务器列表和 CM 主机（<地区>_CM）的地区。";
            break;
        case ServerListProblem::kBadServer:
            text += "“" + reading.detail + "”不是“IPv4地址:端口”（端口 1-65535）。";
            break;
        case ServerListProblem::kBadCmHost:
            text += "“" + reading.detail + "”不是“主机名.steamserver.net:端口”（端口 1-65535）。";
            break;
        case ServerListProblem::kTooManyRegions:
            text += "地区多于 " + std::to_string(data::kServerListMaxRegions) + " 个。";
            break;
        case ServerListProblem::kTooManyAddresses:
            text += "地区“" + reading.detail + "”的地址多于 " +
                    std::to_string(data::kServerListMaxAddressesPerRegion) + " 个。";
            break;
    }
    return text;
}

data::ServerListReading ReadingOf(const files::LimitedRead& read) {
    data::ServerListReading reading;
    switch (read.status) {
        case files::ReadStatus::kRead:
            reading = data::ReadServerList(read.bytes);
            break;
        case files::ReadStatus::kTooLarge:
            reading.problem = data::ServerListProblem::kTooLarge;
            break;
        case files::ReadStatus::kUnreadable:
            reading.problem = data::ServerListProblem::kUnreadable;
            break;
    }
    return reading;
}

void BindServerList(bool (*launching)()) {
    launchRunning = launching;
}

void FillRegionList() {
    lastLook = *LookAtFile(std::nullopt);
    shownCatalogue = CatalogueFor(lastLook, unreportedProblem);
    ServerCatalogue->LoadText(data::ServerListText(shownCatalogue));
    AddRegionRows(shownCatalogue);
}

void ShowServerListProblem() {
    // The box is the window's: a window closed meanwhile (by a message that a walk dispatched)
    // takes the report with it.
    if (!unreportedProblem || MainWindow->Handle() == nullptr) {
        return;
    }
    const std::string text = ui::Narrow(FilePath()) + "\n" + ProblemText(*unreportedProblem) +
                             "\n已改用内置的服务器列表。";
    unreportedProblem.reset();
    ui::ShowMessageBox(MainWindow->Handle(), "服务器列表无法使用", text, ui::kInformationIcon);
}

namespace {

// FollowServerListFile's work, run only where no walk is suspended below it.
void FollowNow() {
    if (launchRunning()) {
        return;  // the launch reads the catalogue; it looks again when it ends
    }
    std::optional<FileLook> look = LookAtFile(lastLook);
    if (!look) {
        return;  // the same size and time: the same file
    }
    const bool sameContent = look->SameContent(lastLook);
    lastLook = std::move(*look);
    if (sameContent) {
        return;
    }
    data::Catalogue catalogue = CatalogueFor(lastLook, unreportedProblem);
    if (catalogue != shownCatalogue) {
        StopResponseRound();
        const std::string selected = RegionList->CellText(RegionList->SelectedRow());
        // Loaded without dispatching messages, then put in place in one step: no handler can
        // meet a half-loaded catalogue, and the catalogue keeps its own pump.
        IniDocument loaded;
        loaded.LoadText(data::ServerListText(catalogue));
        ServerCatalogue->ReplaceWith(loaded);
        shownCatalogue = std::move(catalogue);
        ShowRows(shownCatalogue);
        for (int row = 1; row <= RegionList->RowCount(); ++row) {
            if (!selected.empty() && RegionList->CellText(row) == selected) {
                RegionList->SelectRow(row);
                break;
            }
        }
        // The new rows came without the mark: it is worked out for them now, whether or not the
        // status line is read again after this follow.
        MarkConfiguredRegion();
        StartResponseRound();
    }
    ShowServerListProblem();
}

}  // namespace

void FollowServerListFile() {
    // The catalogue, the shown catalogue and the rows are replaced here, so this never runs
    // inside a message that a walk over them dispatched.
    ui::RunOutsideWalks(MainWindow->Handle(), FollowNow);
}

void EditServerList() {
    const files::Path path = FilePath();
    if (!files::FileExists(path)) {
        const std::optional<std::string> bytes =
            data::ServerListFileBytes(data::BuiltInCatalogue());
        if (!bytes || !files::ReplaceFileSafely(path, *bytes)) {
            ui::ShowMessageBox(MainWindow->Handle(), "写出失败",
                               ui::Narrow(path) + "\n无法创建服务器列表文件。",
                               ui::kInformationIcon);
            return;
        }
    }
    // Notepad by its full path in the Windows folder: a notepad.exe beside the program (or
    // anywhere on the search path) must never be the one that runs.
    wchar_t windowsFolder[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryW(windowsFolder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return;
    }
    const std::wstring folder(windowsFolder, length);
    std::wstring notepad = folder;
    if (notepad.back() != L'\\') {
        notepad += L'\\';
    }
    notepad += L"notepad.exe";
    steam::StartProcess(notepad, folder, false, L"\"" + notepad + L"\" \"" + path + L"\"");
}

}  // namespace zandrel::app
