#include "app/response_times.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/program_objects.h"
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
    }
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
    const WPARAM round = roundNumber & 0xFFFFFFu;
    HWND window = MainWindow->Handle();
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

void StopResponseRound() {
    ResponseTimes->Stop();
    roundRunning = false;
}

}  // namespace zandrel::app
