#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/server_endpoint.h"

// A region's response time from the outcomes of its addresses, the fastest region of a round,
// and the texts of the list's "延迟" column.
namespace zandrel::net {

// How one address of a round ended.
enum class AddressResult {
    kAnswered,     // a CM header arrived within the limit
    kTimedOut,     // no verdict within the limit
    kUnreachable,  // refused, not reachable, closed early, or bytes that are no CM header
};

struct AddressOutcome {
    AddressResult result = AddressResult::kUnreachable;
    uint32_t milliseconds = 0;  // from the start of the connection; kAnswered only

    friend bool operator==(const AddressOutcome&, const AddressOutcome&) = default;
};

enum class FigureKind { kMeasuring, kAnswered, kTimedOut, kUnreachable };

struct RegionFigure {
    FigureKind kind = FigureKind::kMeasuring;
    uint32_t milliseconds = 0;  // kAnswered only: the lowest time over the region's addresses

    friend bool operator==(const RegionFigure&, const RegionFigure&) = default;
};

// The region's figure once every address has an outcome: the lowest time when one answered;
// otherwise timed out when one timed out; otherwise (every address unreachable, or none at
// all) unreachable.
RegionFigure FoldRegion(std::span<const AddressOutcome> outcomes);

// The region with the lowest answered time, the first in list order on a tie; nullopt when
// no region answered.
std::optional<size_t> FastestRegion(std::span<const RegionFigure> figures);

// The column text (code page 936): "…" while measuring, "<N> ms", "超时" or "不可达"; the
// fastest region's text ends with " ★".
std::string FigureText(const RegionFigure& figure, bool fastest);

// The addresses that a round connects to for each server list: every address once, with the
// first port listed for it. A list that does not parse gives no address.
std::vector<std::vector<data::ServerEndpoint>> MeasureTargets(
    std::span<const std::string> serverLists);

// The outcomes of one round as they arrive, address by address, folded into region figures.
class RoundTally {
  public:
    // `addressCounts[i]`: the number of addresses of region i.
    explicit RoundTally(std::span<const size_t> addressCounts);

    // Records the outcome of address `address` of region `region` (each once); the region's
    // figure when that was its last address.
    std::optional<RegionFigure> Record(size_t region, size_t address, AddressOutcome outcome);
    // Regions without addresses have their figure from the start.
    [[nodiscard]] const std::vector<RegionFigure>& Figures() const { return figures; }

  private:
    std::vector<std::vector<std::optional<AddressOutcome>>> outcomes;
    std::vector<size_t> missing;
    std::vector<RegionFigure> figures;
};

}  // namespace zandrel::net
