/*
 * Turns the outcomes of single addresses into one figure per region, and figures into column
 * texts. The lists that MeasureTargets builds give the address counts for a RoundTally, which
 * holds outcomes until a region's last one arrives and then folds them with FoldRegion.
 * FastestRegion compares the folded figures, and FigureText writes one of them out. The tally is
 * the only state kept here, and it has no lock, so one thread at a time may use it.
 */
#include "net/region_figure.h"

#include <algorithm>

namespace zandrel::net {
namespace {

// The column texts in code page 936, written as escapes so that no compiler setting can
// re-encode them.
constexpr std::string_view kMeasuringText = "\xA1\xAD";                    // …
constexpr std::string_view kTimedOutText = "\xB3\xAC\xCA\xB1";             // 超时
constexpr std::string_view kUnreachableText = "\xB2\xBB\xBF\xC9\xB4\xEF";  // 不可达
constexpr std::string_view kFastestMark = " \xA1\xEF";                     // " ★"

}  // namespace

RegionFigure FoldRegion(std::span<const AddressOutcome> outcomes) {
    RegionFigure figure{FigureKind::kUnreachable, 0};
    for (const AddressOutcome& outcome : outcomes) {
        if (outcome.result == AddressResult::kAnswered) {
            // The check of the kind comes first because the starting time of 0 would otherwise
            // beat every real answer. Timed out, 80, 45 gives first timed out, then 80, then 45
            // ms.
            if (figure.kind != FigureKind::kAnswered ||
                outcome.milliseconds < figure.milliseconds) {
                figure = {FigureKind::kAnswered, outcome.milliseconds};
            }
        } else if (outcome.result == AddressResult::kTimedOut &&
                   figure.kind == FigureKind::kUnreachable) {
            figure.kind = FigureKind::kTimedOut;
        }
    }
    return figure;
}

std::optional<size_t> FastestRegion(std::span<const RegionFigure> figures) {
    std::optional<size_t> fastest;
    for (size_t i = 0; i < figures.size(); ++i) {
        // The strict comparison keeps the earlier region on a tie: 60, 45, 45 gives index 1.
        if (figures[i].kind == FigureKind::kAnswered &&
            (!fastest || figures[i].milliseconds < figures[*fastest].milliseconds)) {
            fastest = i;
        }
    }
    return fastest;
}

std::string FigureText(const RegionFigure& figure, bool fastest) {
    std::string text;
    switch (figure.kind) {
        case FigureKind::kMeasuring:
            text = kMeasuringText;
            break;
        case FigureKind::kAnswered:
            text = std::to_string(figure.milliseconds) + " ms";
            break;
        case FigureKind::kTimedOut:
            text = kTimedOutText;
            break;
        case FigureKind::kUnreachable:
            text = kUnreachableText;
            break;
    }
    if (fastest) {
        text += kFastestMark;
    }
    return text;
}

std::vector<std::vector<data::ServerEndpoint>> MeasureTargets(
    std::span<const std::string> serverLists) {
    std::vector<std::vector<data::ServerEndpoint>> targets;
    targets.reserve(serverLists.size());
    for (const std::string& servers : serverLists) {
        const std::optional<std::vector<data::ServerEndpoint>> endpoints =
            data::ParseServerList(servers);
        // A list that does not parse still takes its place, so index i here stays region i of the
        // input.
        targets.push_back(endpoints ? data::FirstEndpointOfEachAddress(*endpoints)
                                    : std::vector<data::ServerEndpoint>());
    }
    return targets;
}

RoundTally::RoundTally(std::span<const size_t> addressCounts)
    : outcomes(addressCounts.size()), missing(addressCounts.begin(), addressCounts.end()) {
    figures.resize(addressCounts.size());
    for (size_t region = 0; region < addressCounts.size(); ++region) {
        outcomes[region].resize(addressCounts[region]);
        // Record can never complete a region without addresses, so its figure is set here; the
        // others start as kMeasuring.
        if (addressCounts[region] == 0) {
            figures[region] = FoldRegion({});
        }
    }
}

std::optional<RegionFigure> RoundTally::Record(size_t region,
                                               size_t address,
                                               AddressOutcome outcome) {
    // A repeated outcome must not reach the countdown: the region would finish with an address
    // still empty, and the loop below would read an empty optional.
    if (region >= outcomes.size() || address >= outcomes[region].size() ||
        outcomes[region][address]) {
        return std::nullopt;
    }
    outcomes[region][address] = outcome;
    if (--missing[region] != 0) {
        return std::nullopt;
    }
    std::vector<AddressOutcome> settled;
    for (const std::optional<AddressOutcome>& each : outcomes[region]) {
        settled.push_back(*each);
    }
    figures[region] = FoldRegion(settled);
    return figures[region];
}

}  // namespace zandrel::net
