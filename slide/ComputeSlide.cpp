// OrvaneDlg::ComputeSlide: moves the input picture's band of latitudes to the
// output latitude, rescaling each row by cos(input latitude) / cos(output latitude).
//
// The top row of the picture as displayed (buffer row H - 1) lies at m_latTop
// and goes to m_outLatTop; each row below it lies `step` lower. Row j is
// therefore H - 1 - j steps below the top, in the input and in the output.
#include "app/OrvaneDlg.h"

#include <climits>
#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
// Rows closer to a pole than this are left as background: their cosine is too
// small for a meaningful ratio.
const double kLatitudeLimit = kPi / 2 - 0.01;
constexpr DWORD kBackground = 0x00FF00FF;

double Radians(double degrees) { return degrees * kPi / 180; }

struct RowLatitudes {
    double input;
    double output;
    bool Usable() const { return !(std::fabs(output) > kLatitudeLimit || std::fabs(input) > kLatitudeLimit); }
    double Ratio() const { return std::cos(input) / std::cos(output); }
};

// W x maxRatio truncated toward zero; -1 (which Create refuses) when it is not
// a number or does not fit in 32 bits.
int TruncatedWidth(double width) {
    if (!(width > static_cast<double>(INT_MIN) - 1.0 && width < static_cast<double>(INT_MAX) + 1.0)) return -1;
    return static_cast<int>(width);
}
}  // namespace

void OrvaneDlg::ComputeSlide() {
    const int W = m_input.m_width;
    const int H = m_input.m_height;
    const double topRad = Radians(m_latTop);
    const double bottomRad = Radians(m_latBottom);
    const double outTopRad = Radians(m_outLatTop);
    const double step = (topRad - bottomRad) / H;
    if (H < 1) return;

    // Each latitude is worked out afresh from the row index, never accumulated.
    auto latitudesOf = [&](int row) {
        const double stepsBelowTop = static_cast<double>(H - 1 - row);
        return RowLatitudes{topRad - stepsBelowTop * step, outTopRad - stepsBelowTop * step};
    };

    double maxRatio = 0;
    for (int i = 0; i < H; ++i) {
        const RowLatitudes row = latitudesOf(i);
        if (!row.Usable()) continue;
        const double ratio = row.Ratio();
        if (!(maxRatio > ratio)) maxRatio = ratio;
    }

    const int outWidth = TruncatedWidth(W * maxRatio);
    if (m_output.Create(outWidth, H) < 0) return;
    m_output.Fill(kBackground);

    const float inputWidth = static_cast<float>(W);
    for (int j = 0; j < H; ++j) {
        const RowLatitudes row = latitudesOf(j);
        if (!row.Usable()) continue;
        const double ratio = row.Ratio();
        const float y = static_cast<float>(j);
        for (int k = 0; k < outWidth; ++k) {
            const float sx = static_cast<float>(k / ratio);
            if (sx < 0 || sx > inputWidth) continue;
            m_output.SetPixel(k, j, m_input.SampleBilinear(sx, y));
        }
    }
}
