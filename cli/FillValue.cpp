// DefaultFill, FillProblem and HeldNoData, from the table of sample types.
#include "cli/FillValue.h"

#include <cmath>

namespace orvane {

double DefaultFill(SampleType type) { return FactsOf(type).defaultFill; }

std::string FillProblem(SampleType type, double value) {
    const SampleTypeFacts& facts = FactsOf(type);
    if (facts.kind == SampleKind::Float) {
        // NaN and the infinities are floats too; a finite value must not
        // overflow single precision.
        if (std::isfinite(value) && std::fabs(value) > facts.highest)
            return "--fill needs a number within single precision for " + std::string(facts.name) + " samples";
        return {};
    }
    if (value >= facts.lowest && value <= facts.highest && value == std::floor(value)) return {};
    return "--fill needs a whole number from " + std::to_string(static_cast<long long>(facts.lowest)) + " to " +
           std::to_string(static_cast<long long>(facts.highest)) + " for " + facts.name + " samples";
}

std::optional<double> HeldNoData(SampleType type, std::optional<double> noData) {
    if (!noData || !FillProblem(type, *noData).empty()) return std::nullopt;
    return noData;
}

}  // namespace orvane
