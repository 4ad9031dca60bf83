// SlidePlan: latitudes in radians, the step from row to row, each row's
// latitudes worked out afresh from its index, and the output width.
#include "slide/SlidePlan.h"

#include <climits>
#include <cmath>

namespace orvane {
namespace {
constexpr double kPi = 3.141592653589793;
// Rows closer to a pole than this are left as background: their cosine is too
// small for a meaningful ratio.
const double kLatitudeLimit = kPi / 2 - 0.01;

double Radians(double degrees) { return degrees * kPi / 180; }
}  // namespace

SlidePlan::SlidePlan(int width, int height, double latTop, double latBottom, double outLatTop)
    : m_width(width),
      m_height(height),
      m_topRad(Radians(latTop)),
      m_outTopRad(Radians(outLatTop)),
      m_step((m_topRad - Radians(latBottom)) / height) {}

// Row j lies H - 1 - j steps below the top row as displayed, never accumulated
// row after row.
double SlidePlan::InputLatitude(int row) const { return m_topRad - static_cast<double>(m_height - 1 - row) * m_step; }

double SlidePlan::OutputLatitude(int row) const {
    return m_outTopRad - static_cast<double>(m_height - 1 - row) * m_step;
}

bool SlidePlan::Usable(int row) const {
    return !(std::fabs(OutputLatitude(row)) > kLatitudeLimit || std::fabs(InputLatitude(row)) > kLatitudeLimit);
}

double SlidePlan::Ratio(int row) const { return std::cos(InputLatitude(row)) / std::cos(OutputLatitude(row)); }

int SlidePlan::RowsBeyondLimit() const {
    int rows = 0;
    for (int row = 0; row < m_height; ++row)
        if (!Usable(row)) ++rows;
    return rows;
}

int SlidePlan::OutputWidth() const {
    double maxRatio = 0;
    for (int row = 0; row < m_height; ++row) {
        if (!Usable(row)) continue;
        const double ratio = Ratio(row);
        if (!(maxRatio > ratio)) maxRatio = ratio;
    }
    const double width = m_width * maxRatio;
    if (!(width > static_cast<double>(INT_MIN) - 1.0 && width < static_cast<double>(INT_MAX) + 1.0)) return -1;
    return static_cast<int>(width);
}

}  // namespace orvane
