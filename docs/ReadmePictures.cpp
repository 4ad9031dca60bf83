// Makes the README's before-and-after example: a graticule map of the band
// from 30 degrees north to 35 degrees south, and the same map slid by the
// dialog's own engine so its top edge lies at 10 degrees north (the dialog's
// defaults). Both are written as .bmp files by the engine's writer.
//
// Each is also written as a PNG 720 pixels wide, for the README.
//
// Usage: orvane_readme_pictures FOLDER  (writes before.bmp, after.bmp,
//        example-before.png and example-after.png there)
#include "app/OrvaneDlg.h"

#include <QImage>

#include <cmath>
#include <cstdio>
#include <string>

namespace {
constexpr int kPixelsPerDegree = 4;
constexpr double kTop = 30.0;
constexpr double kBottom = -35.0;
constexpr double kPi = 3.141592653589793;
constexpr int kReadmeWidth = 720;

constexpr DWORD Colour(int r, int g, int b) { return 0xFF000000u | DWORD(b) << 16 | DWORD(g) << 8 | DWORD(r); }

// Ten-degree bands in two blues, white lines every 10 degrees of latitude and
// 15 of longitude, the equator in red, and a row of circles of one size on
// the ground, which the slide draws out into ellipses away from its equator.
void DrawGraticule(VideoBuffer& map) {
    const int width = 360 * kPixelsPerDegree;
    const int height = static_cast<int>((kTop - kBottom) * kPixelsPerDegree);
    if (map.Create(width, height) != 0) return;
    for (int y = 0; y < height; ++y) {
        // Row y counts from the bottom; its centre's latitude in degrees.
        const double latitude = kBottom + (y + 0.5) / kPixelsPerDegree;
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

// The .bmp as a PNG of the README's width, smoothly scaled.
bool WritePng(const std::string& bmp, const std::string& png) {
    const QImage picture(QString::fromStdString(bmp));
    if (picture.isNull()) return false;
    return picture.scaledToWidth(kReadmeWidth, Qt::SmoothTransformation).save(QString::fromStdString(png), "PNG");
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    OrvaneDlg dlg;  // the dialog's members and engine; no window is made
    DrawGraticule(dlg.m_input);
    dlg.m_latTop = kTop;
    dlg.m_latBottom = kBottom;
    dlg.m_outLatTop = 10.0;
    dlg.ComputeSlide();
    const std::string before = folder + "/before.bmp";
    const std::string after = folder + "/after.bmp";
    if (dlg.m_input.WriteBmp(before.c_str()) != 0 || dlg.m_output.WriteBmp(after.c_str()) != 0 ||
        !WritePng(before, folder + "/example-before.png") || !WritePng(after, folder + "/example-after.png")) {
        std::fprintf(stderr, "%s: cannot write the pictures\n", argv[0]);
        return 1;
    }
    return 0;
}
