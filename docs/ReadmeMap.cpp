// Draws the README's example map, pixel by pixel.
#include "docs/ReadmeMap.h"

#include <cmath>

namespace orvane::docs {
namespace {
constexpr int kPixelsPerDegree = 4;
constexpr double kPi = 3.141592653589793;

constexpr DWORD Colour(int r, int g, int b) { return 0xFF000000u | DWORD(b) << 16 | DWORD(g) << 8 | DWORD(r); }
}  // namespace

// Ten-degree bands in two blues, white lines every 10 degrees of latitude and
// 15 of longitude, the equator in red, and a row of circles of one size on
// the ground, which the slide draws out into ellipses away from its equator.
void DrawReadmeMap(VideoBuffer& map) {
    const int width = 360 * kPixelsPerDegree;
    const int height = static_cast<int>((kReadmeMapTop - kReadmeMapBottom) * kPixelsPerDegree);
    if (map.Create(width, height) != 0) return;
    for (int y = 0; y < height; ++y) {
        // Row y counts from the bottom; its centre's latitude in degrees.
        const double latitude = kReadmeMapBottom + (y + 0.5) / kPixelsPerDegree;
        const bool darkBand = static_cast<int>(std::floor(latitude / 10.0)) % 2 != 0;
        for (int x = 0; x < width; ++x) {
            const double longitude = -180.0 + (x + 0.5) / kPixelsPerDegree;
            DWORD colour = darkBand ? Colour(0x1F, 0x5F, 0xA8) : Colour(0x3A, 0x7F, 0xC8);
            const double nearestParallel = std::round(latitude / 10.0) * 10.0;
            const double nearestMeridian = std::round(longitude / 15.0) * 15.0;
            if (std::fabs(latitude - nearestParallel) * kPixelsPerDegree < 0.75 ||
                std::fabs(longitude - nearestMeridian) * kPixelsPerDegree < 0.75)
                colour = Colour(0xF4, 0xF4, 0xF4);
            if (std::fabs(latitude) * kPixelsPerDegree < 1.25) colour = Colour(0xD8, 0x30, 0x30);
            // Circles 6 degrees across on the ground at 20 degrees north and
            // 25 south, centred between meridians; drawn as they would appear
            // on a map of true shapes at their latitude.
            for (const double centreLatitude : {20.0, -25.0}) {
                const double centreLongitude = std::round((longitude - 7.5) / 15.0) * 15.0 + 7.5;
                const double dx = (longitude - centreLongitude) * std::cos(centreLatitude * kPi / 180.0);
                const double dy = latitude - centreLatitude;
                if (dx * dx + dy * dy < 9.0) colour = Colour(0xF2, 0xA3, 0x3A);
            }
            map.SetPixel(x, y, colour);
        }
    }
}

}  // namespace orvane::docs
