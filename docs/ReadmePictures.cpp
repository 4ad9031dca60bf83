// Makes the README's before-and-after example: the graticule map of the band
// from 30 degrees north to 35 degrees south (ReadmeMap), and the same map slid
// by the dialog's own engine so its top edge lies at 10 degrees north (the
// dialog's defaults). Both are written as .bmp files by the engine's writer.
//
// Each is also written as a PNG 720 pixels wide, for the README.
//
// Usage: orvane_readme_pictures FOLDER  (writes before.bmp, after.bmp,
//        example-before.png and example-after.png there)
#include "app/OrvaneDlg.h"
#include "docs/ReadmeMap.h"

#include <QImage>

#include <cstdio>
#include <string>

namespace {
constexpr int kReadmeWidth = 720;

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
    orvane::docs::DrawReadmeMap(dlg.m_input);
    dlg.m_latTop = orvane::docs::kReadmeMapTop;
    dlg.m_latBottom = orvane::docs::kReadmeMapBottom;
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
