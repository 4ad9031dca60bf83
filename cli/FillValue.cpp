// DefaultFill and FillProblem.
#include "cli/FillValue.h"

#include <cmath>
#include <limits>

namespace orvane {


double DefaultFill(SampleType type) {
    switch (type) {
        case SampleType::U8:
        case SampleType::U16: return 0;
        case SampleType::I16: return -32768;
        case SampleType::F32: return std::numeric_limits<double>::quiet_NaN();
    }
    return 0;
}

std::string FillProblem(SampleType type, double value) {
    double least = 0, most = 0;
    const char* kind = "";
    switch (type) {
        case SampleType::U8: most = 255, kind = "8-bit"; break;
        case SampleType::U16: most = 65535, kind = "16-bit"; break;
        case SampleType::I16: least = -32768, most = 32767, kind = "signed 16-bit"; break;
        case SampleType::F32:
            // NaN and the infinities are floats too; a finite value must not
            // overflow single precision.
            if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
                return "--fill needs a number within single precision for 32-bit float samples";
            return {};
    }
    if (value >= least && value <= most && value == std::floor(value)) return {};
    return "--fill needs a whole number from " + std::to_string(static_cast<int>(least)) + " to " +
           std::to_string(static_cast<int>(most)) + " for " + kind + " samples";
}

}  // namespace orvane
