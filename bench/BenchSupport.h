// What the benchmarks share: the map they work on, the latitude cases, and the
// output-megapixels-per-second counter every case reports.
#pragma once

#include "app/OrvaneDlg.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace orvane::bench {

constexpr int kMapWidth = 8192;
constexpr int kMapHeight = 4096;

// A map-sized picture whose every pixel differs from its neighbours, opaque.
inline void FillMap(VideoBuffer& buffer) {
    buffer.Create(kMapWidth, kMapHeight);
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x) buffer.SetPixel(x, y, 0xFF000000u | DWORD(x * 31 + y * 7));
}

struct Latitudes {
    double top, bottom, outTop;
};
// The dialog's defaults, and a steep slide close to the pole.
constexpr Latitudes kDefaults{30, -35, 10};
constexpr Latitudes kSteep{80, 10, 85};

// Every core of the machine, as the batch command uses them by default.
inline const int kAllCores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

inline void Slide(OrvaneDlg& dlg, const Latitudes& lat, int threads = 1) {
    dlg.m_latTop = lat.top;
    dlg.m_latBottom = lat.bottom;
    dlg.m_outLatTop = lat.outTop;
    dlg.ComputeSlide(threads);
}

// The slide's output size for a case, worked out once by the engine itself.
struct OutputSize {
    int width, height;
    double Megapixels() const { return double(width) * height / 1e6; }
};
inline OutputSize OutputSizeOf(const Latitudes& lat) {
    static OrvaneDlg dlg;
    if (dlg.m_input.m_width == 0) FillMap(dlg.m_input);
    Slide(dlg, lat);
    return {dlg.m_output.m_width, dlg.m_output.m_height};
}

// Output megapixels per second, so that every case of one slide reads alike.
inline void CountOutput(benchmark::State& state, double megapixels) {
    state.counters["out_Mpx/s"] = benchmark::Counter(megapixels, benchmark::Counter::kIsIterationInvariantRate);
}

inline std::string TempPath(const char* name) {
    return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + name;
}

}  // namespace orvane::bench
