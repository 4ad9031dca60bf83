// Speed of the latitude slide and of the .bmp writer on a large map.
#include "app/OrvaneDlg.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {
constexpr int kWidth = 8192;
constexpr int kHeight = 4096;

void FillMap(VideoBuffer& buffer) {
    buffer.Create(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) buffer.SetPixel(x, y, 0xFF000000u | DWORD(x * 31 + y * 7));
}

void BM_ComputeSlide(benchmark::State& state, double top, double bottom, double outTop) {
    OrvaneDlg dlg;
    FillMap(dlg.m_input);
    dlg.m_latTop = top;
    dlg.m_latBottom = bottom;
    dlg.m_outLatTop = outTop;
    for (auto _ : state) {
        dlg.ComputeSlide();
        benchmark::DoNotOptimize(dlg.m_output.m_pBits);
    }
    const double outputPixels = double(dlg.m_output.m_width) * dlg.m_output.m_height;
    state.counters["out_Mpx/s"] =
        benchmark::Counter(outputPixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_ComputeSlide, lat_30_m35_10, 30, -35, 10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ComputeSlide, lat_80_10_85, 80, 10, 85)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteBmp(benchmark::State& state) {
    VideoBuffer buffer;
    FillMap(buffer);
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/orvane-bench.bmp";
    for (auto _ : state) {
        if (buffer.WriteBmp(path.c_str()) != 0) state.SkipWithError("cannot write");
    }
    state.counters["out_Mpx/s"] =
        benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteBmp)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
