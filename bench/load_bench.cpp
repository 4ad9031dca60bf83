// Speed of LoadPicture on a map-sized JPEG and PNG, beside Qt's reader alone
// decoding the same files, so the cost of the layer around the decoder shows.
#include "BenchSupport.h"

#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
using namespace orvane::bench;

// Map-like content: broad smooth shapes with a little grain, so the files
// compress about as real maps do.
QImage MakeMap() {
    QImage image(kMapWidth, kMapHeight, QImage::Format_RGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < kMapHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < kMapWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 29);  // 0..7
            const double land = std::sin(x * 0.0021) * std::cos(y * 0.0033) + std::sin((x + y) * 0.0007);
            const int r = 40 + static_cast<int>(60 * (land + 2)) + grain;
            const int g = 60 + static_cast<int>(40 * (land + 2)) + grain;
            const int b = land > 0 ? 60 + grain : 160 + grain;
            row[x] = 0xFF000000u | std::uint32_t(r & 0xFF) << 16 | std::uint32_t(g & 0xFF) << 8 | std::uint32_t(b);
        }
    }
    return image;
}

// The files written, removed when the run ends.
std::string jpg, png;

// The map written once per run as `format` ("jpg" or "png") under TMPDIR.
const std::string& MapFile(const char* format) {
    static const QImage map = MakeMap();
    std::string& path = format[0] == 'j' ? jpg : png;
    if (path.empty()) {
        path = TempPath("orvane-load-bench.") + format;
        QImageWriter writer(QString::fromStdString(path), format);
        if (format[0] == 'j') writer.setQuality(90);
        if (!writer.write(map)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::atexit([] {
            if (!jpg.empty()) std::remove(jpg.c_str());
            if (!png.empty()) std::remove(png.c_str());
        });
    }
    return path;
}

void Report(benchmark::State& state, const std::string& path) {
    state.counters["Mpx/s"] =
        benchmark::Counter(double(kMapWidth) * kMapHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fseek(file, 0, SEEK_END);
        state.counters["file_MB"] = double(std::ftell(file)) / 1e6;
        std::fclose(file);
    }
}

void BM_LoadPicture(benchmark::State& state, const char* format) {
    const std::string& path = MapFile(format);
    VideoBuffer buffer;
    for (auto _ : state) {
        if (buffer.LoadPicture(path.c_str()) != 0) state.SkipWithError("LoadPicture failed");
        benchmark::DoNotOptimize(buffer.m_pBits);
    }
    Report(state, path);
}

void BM_QtReaderAlone(benchmark::State& state, const char* format) {
    const std::string& path = MapFile(format);
    QImageReader::setAllocationLimit(2048);
    for (auto _ : state) {
        QImageReader reader(QString::fromStdString(path));
        QImage image = reader.read();
        if (image.isNull()) state.SkipWithError("QImageReader failed");
        benchmark::DoNotOptimize(image.constBits());
    }
    Report(state, path);
}
}  // namespace

BENCHMARK_CAPTURE(BM_LoadPicture, jpeg, "jpg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_QtReaderAlone, jpeg, "jpg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadPicture, png, "png")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_QtReaderAlone, png, "png")->Unit(benchmark::kMillisecond)->UseRealTime();
