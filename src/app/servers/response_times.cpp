#include "app/servers/response_times.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/program_objects.h"
#include "app/status/status_line.h"
#include "data/server_catalogue.h"
#include "net/region_figure.h"

namespace zandrel::app {
namespace {

// Posted by the worker: wParam the round number (upper bits) and the region's index (lowest
// 8 bits), lParam the figure's kind (lowest 2 bits) and its milliseconds (the rest).
constexpr UINT kRegionMeasuredMessage = WM_APP + 0x101;
// Posted by the worker: wParam the round number, lParam the fastest region's index + 1 (0:
// none).
constexpr UINT kRoundEndedMessage = WM_APP + 0x102;

constexpr int kFigureColumn = 2;
constexpr WPARAM kRegionBits = 8;

// The UI thread's view of the rounds: the number of the latest one (posts of earlier rounds
// are dropped) and whether its end has arrived.
unsigned roundNumber = 0;
bool roundRunning = false;
std::vector<net::RegionFigure> figures;  // of the latest round, one per row
// The list's top row when the latest round began: another one at its end means the user
// scrolled meanwhile.
int topRowAtStart = 0;

LPARAM PackFigure(const net::RegionFigure& figure) {
    return static_cast<LPARAM>((figure.milliseconds << 2) | static_cast<unsigned>(figure.kind));
}

net::RegionFigure UnpackFigure(LPARAM packed) {
    const auto bits = static_cast<unsigned>(packed);
    return {static_cast<net::FigureKind>(bits & 3u), bits >> 2};
}

void OnRegionMeasured(WPARAM wParam, LPARAM lParam) {
    if ((wParam >> kRegionBits) != (roundNumber & 0xFFFFFFu)) {
        return;
    }
    const size_t region = wParam & ((1u << kRegionBits) - 1);
    if (region < figures.size()) {
        figures[region] = UnpackFigure(lParam);
        RegionList->SetCellText(static_cast<int>(region) + 1, kFigureColumn,
                                net::FigureText(figures[region], false));
    }
}

void OnRoundEnded(WPARAM wParam, LPARAM lParam) {
    if (wParam != (roundNumber & 0xFFFFFFu)) {
        return;
    }
    roundRunning = false;
    const auto fastest = static_cast<size_t>(lParam);
    if (fastest >= 1 && fastest <= figures.size()) {
        const int row = static_cast<int>(fastest);
        RegionList->SetCellText(row, kFigureColumn, net::FigureText(figures[fastest - 1], true));
        RegionList->SetBoldRow(row);
        // The best region is brought into view, unless the user chose a row or looks
        // elsewhere in the list.
        if (RegionList->SelectedRow() == 0 && RegionList->TopRow() == topRowAtStart) {
            RegionList->ScrollRowIntoView(row);
        }
    }
}

// What the figure of `row` means; empty while it is measured or the cell shows another text.
std::string FigureMeaning(int row) {
    if (row < 1 || static_cast<size_t>(row) > figures.size()) {
        return {};
    }
    const net::RegionFigure& figure = figures[static_cast<size_t>(row) - 1];
    const std::string shown = RegionList->CellText(row, kFigureColumn);
    const bool fastest = shown == net::FigureText(figure, true);
    if (!fastest && shown != net::FigureText(figure, false)) {
        return {};
    }
    std::string meaning;
    switch (figure.kind) {
        case net::FigureKind::kAnswered:
            meaning =
                std::to_string(figure.milliseconds) + " ms：该地区最快的服务器地址应答所用的时间";
            break;
        case net::FigureKind::kTimedOut:
            meaning = "超时：2 秒内没有应答";
            break;
        case net::FigureKind::kUnreachable:
            meaning = "不可达：连接被拒绝、无法到达，或对方不是 Steam 连接服务器";
            break;
        case net::FigureKind::kMeasuring:
            return {};
    }
    return fastest ? meaning + "\r\n★：本轮最快的地区" : meaning;
}

}  // namespace

void BindResponseTimes() {
    MainWindow->Observe(kRegionMeasuredMessage, OnRegionMeasured);
    MainWindow->Observe(kRoundEndedMessage, OnRoundEnded);
}

void StartResponseRound() {
    // No round during a refresh: the refresh starts one when it ends.
    if (roundRunning || ServerListRefresh->Running()) {
        return;
    }
    // Taken before the lookups below, which dispatch waiting messages: a second request and
    // the posts of the last round find this round already begun.
    roundRunning = true;
    ++roundNumber;
    // The last round's worker has posted its end and is leaving; wait for it to be gone.
    ResponseTimes->Stop();
    std::vector<std::string> serverLists;
    const int rows = RegionList->RowCount();
    figures.assign(static_cast<size_t>(rows), net::RegionFigure{});
    for (int row = 1; row <= rows; ++row) {
        serverLists.push_back(data::RegionServers(*ServerCatalogue, RegionList->CellText(row)));
        RegionList->SetCellText(row, kFigureColumn, net::FigureText({}, false));
    }
    RegionList->SetBoldRow(0);
    topRowAtStart = RegionList->TopRow();
    const WPARAM round = roundNumber & 0xFFFFFFu;
    HWND window = MainWindow->Handle();
    if (window == nullptr) {
        // A close that the lookups dispatched (or one before) has destroyed the window: no
        // round for a list that is gone.
        roundRunning = false;
        return;
    }
    net::RoundListener listener{
        .onRegionMeasured =
            [window, round](size_t region, net::RegionFigure figure) {
                ::PostMessageW(window, kRegionMeasuredMessage, (round << kRegionBits) | region,
                               PackFigure(figure));
            },
        .onRoundEnded =
            [window, round](std::optional<size_t> fastest) {
                ::PostMessageW(window, kRoundEndedMessage, round,
                               fastest ? static_cast<LPARAM>(*fastest + 1) : 0);
            }};
    roundRunning = ResponseTimes->Start(net::MeasureTargets(serverLists), std::move(listener));
}

std::string RegionListTip(POINT clientPoint) {
    const std::optional<ui::ListView::Cell> cell = RegionList->CellAt(clientPoint);
    if (!cell) {
        return {};
    }
    if (cell->column == kFigureColumn) {
        return WithSteamFigureTip(cell->row, FigureMeaning(cell->row));
    }
    return WithConfiguredRegionTip(cell->row, RegionList->IsCellCutOff(cell->row, cell->column)
                                                  ? RegionList->CellText(cell->row)
                                                  : std::string());
}

void StopResponseRound() {
    ResponseTimes->Stop();
    roundRunning = false;
}

}  // namespace zandrel::app
