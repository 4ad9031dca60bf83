// Speed of the latitude slide beside the memory limit it works against: the
// time to write the output's bytes once and to read the input once.
#include "BenchSupport.h"

#include "slide/SlidePlan.h"
#include "slide/SlideRow.h"
#include "slide/SlideSamples.h"

#include <immintrin.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {
using namespace orvane::bench;

// One thread, as the dialog slides, and all cores, as the batch command does.
void BM_ComputeSlide(benchmark::State& state, Latitudes lat, int threads) {
    OrvaneDlg dlg;
    FillMap(dlg.m_input);
    for (auto _ : state) {
        Slide(dlg, lat, threads);
        benchmark::DoNotOptimize(dlg.m_output.m_pBits);
    }
    CountOutput(state, double(dlg.m_output.m_width) * dlg.m_output.m_height / 1e6);
}
BENCHMARK_CAPTURE(BM_ComputeSlide, lat_30_m35_10, kDefaults, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_ComputeSlide, lat_80_10_85, kSteep, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK_CAPTURE(BM_ComputeSlide, lat_30_m35_10_all_cores, kDefaults, kAllCores)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_ComputeSlide, lat_80_10_85_all_cores, kSteep, kAllCores)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

// The output's bytes written once into memory that is already mapped.
void BM_WriteOutputOnce(benchmark::State& state, Latitudes lat) {
    const OutputSize size = OutputSizeOf(lat);
    std::vector<std::uint8_t> output(std::size_t(size.width) * size.height * 4, 1);
    for (auto _ : state) {
        std::memset(output.data(), 0x5A, output.size());
        benchmark::ClobberMemory();
    }
    CountOutput(state, size.Megapixels());
}
BENCHMARK_CAPTURE(BM_WriteOutputOnce, lat_30_m35_10, kDefaults)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_WriteOutputOnce, lat_80_10_85, kSteep)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The same with streaming stores, which the slide's rows use: no line is read
// before it is written, so this is the floor for writing the output.
__attribute__((target("avx512f"))) void StreamBytes(std::uint8_t* memory, std::size_t bytes) {
    const __m512i value = _mm512_set1_epi32(0x5A5A5A5A);
    for (std::size_t i = 0; i + 64 <= bytes; i += 64)
        _mm512_stream_si512(reinterpret_cast<__m512i*>(memory + i), value);
    _mm_sfence();
}
void BM_WriteOutputOnceStreamed(benchmark::State& state, Latitudes lat) {
    if (!__builtin_cpu_supports("avx512f")) {
        state.SkipWithError("the processor has no AVX-512");
        return;
    }
    const OutputSize size = OutputSizeOf(lat);
    const std::size_t bytes = std::size_t(size.width) * size.height * 4;
    std::vector<std::uint8_t> output(bytes + 64, 1);
    std::uint8_t* const aligned = output.data() + (64 - reinterpret_cast<std::uintptr_t>(output.data()) % 64) % 64;
    for (auto _ : state) {
        StreamBytes(aligned, bytes);
        benchmark::ClobberMemory();
    }
    CountOutput(state, size.Megapixels());
}
BENCHMARK_CAPTURE(BM_WriteOutputOnceStreamed, lat_30_m35_10, kDefaults)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_WriteOutputOnceStreamed, lat_80_10_85, kSteep)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

// The same into fresh memory, as the first output picture of a process gets
// it: mapped anew each time, so the first touch of each page is counted too.
void BM_WriteOutputOnceFresh(benchmark::State& state, Latitudes lat) {
    const OutputSize size = OutputSizeOf(lat);
    const std::size_t bytes = std::size_t(size.width) * size.height * 4;
    for (auto _ : state) {
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            state.SkipWithError("cannot map the output");
            break;
        }
        std::memset(memory, 0x5A, bytes);
        benchmark::ClobberMemory();
        munmap(memory, bytes);
    }
    CountOutput(state, size.Megapixels());
}
BENCHMARK_CAPTURE(BM_WriteOutputOnceFresh, lat_30_m35_10, kDefaults)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_WriteOutputOnceFresh, lat_80_10_85, kSteep)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

// Every input pixel read once.
void BM_ReadInputOnce(benchmark::State& state, Latitudes lat) {
    const OutputSize size = OutputSizeOf(lat);
    VideoBuffer input;
    FillMap(input);
    const auto* words = reinterpret_cast<const std::uint64_t*>(input.m_pBits);
    const std::size_t count = std::size_t(input.m_width) * input.m_height / 2;
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < count; ++i) sum += words[i];
        benchmark::DoNotOptimize(sum);
    }
    CountOutput(state, size.Megapixels());
}
BENCHMARK_CAPTURE(BM_ReadInputOnce, lat_30_m35_10, kDefaults)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK_CAPTURE(BM_ReadInputOnce, lat_80_10_85, kSteep)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
// One row of 16384 input pixels slid at ratio 1.3, as a row of the default
// slide is: at the pictures' own depth (16-bit and float grey, 8-bit RGBA;
// fast, portable and plain) beside the colour-word row, with and without its
// wide kernel.
constexpr int kRowWidth = 16384;
constexpr double kRowRatio = 1.3;
const int kRowOutWidth = static_cast<int>(kRowWidth * kRowRatio);

enum class Kernel { Fast, Portable, Plain };

template <typename T>
void SlideSampleRows(benchmark::State& state, orvane::SampleFormat format, Kernel kernel) {
    const bool plain = kernel == Kernel::Plain;
    orvane::detail::EnableWideKernel(kernel == Kernel::Fast);
    const std::size_t channels = static_cast<std::size_t>(format.channels);
    std::vector<T> in(kRowWidth * channels), out(static_cast<std::size_t>(kRowOutWidth) * channels);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<T>((i * 2654435761u) >> 20);
    // Opaque, as a colour picture given alpha is.
    if (format.HasAlpha())
        for (std::size_t i = channels - 1; i < in.size(); i += channels) in[i] = std::numeric_limits<T>::max();
    for (auto _ : state) {
        if (plain)
            orvane::SlideSampleRowPlain(format, in.data(), kRowWidth, kRowRatio, out.data(), kRowOutWidth, 0);
        else
            orvane::SlideSampleRow(format, in.data(), kRowWidth, kRowRatio, out.data(), kRowOutWidth, 0);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    orvane::detail::EnableWideKernel(true);
    state.counters["out_px/s"] = benchmark::Counter(kRowOutWidth, benchmark::Counter::kIsIterationInvariantRate);
}
void BM_SlideSampleRow16(benchmark::State& state, Kernel kernel) {
    SlideSampleRows<std::uint16_t>(state, {1, orvane::SampleType::U16}, kernel);
}
void BM_SlideSampleRowFloat(benchmark::State& state, Kernel kernel) {
    SlideSampleRows<float>(state, {1, orvane::SampleType::F32}, kernel);
}
void BM_SlideSampleRowRgba8(benchmark::State& state, Kernel kernel) {
    SlideSampleRows<std::uint8_t>(state, {4, orvane::SampleType::U8}, kernel);
}
BENCHMARK_CAPTURE(BM_SlideSampleRow16, grey16, Kernel::Fast)->MinTime(1);
BENCHMARK_CAPTURE(BM_SlideSampleRowFloat, grey_float, Kernel::Fast)->MinTime(1);
BENCHMARK_CAPTURE(BM_SlideSampleRow16, grey16_portable, Kernel::Portable)->MinTime(1);
BENCHMARK_CAPTURE(BM_SlideSampleRowFloat, grey_float_portable, Kernel::Portable)->MinTime(1);
BENCHMARK_CAPTURE(BM_SlideSampleRow16, grey16_plain, Kernel::Plain)->MinTime(1);
BENCHMARK_CAPTURE(BM_SlideSampleRowFloat, grey_float_plain, Kernel::Plain)->MinTime(1);
BENCHMARK_CAPTURE(BM_SlideSampleRowRgba8, rgba8, Kernel::Fast)->MinTime(1);
BENCHMARK_CAPTURE(BM_SlideSampleRowRgba8, rgba8_portable, Kernel::Portable)->MinTime(1);
BENCHMARK_CAPTURE(BM_SlideSampleRowRgba8, rgba8_plain, Kernel::Plain)->MinTime(1);

void BM_SlideColourRow(benchmark::State& state, bool wide) {
    std::vector<std::uint32_t> in(kRowWidth), out(static_cast<std::size_t>(kRowOutWidth));
    for (int x = 0; x < kRowWidth; ++x) in[x] = 0xFF000000u | (x * 2654435761u >> 8);
    orvane::detail::EnableWideKernel(wide);
    for (auto _ : state) {
        orvane::SlideRow(in.data(), kRowWidth, kRowRatio, out.data(), kRowOutWidth);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    orvane::detail::EnableWideKernel(true);
    if (wide && !orvane::detail::WideKernelAvailable()) state.SetLabel("no AVX-512: portable row");
    state.counters["out_px/s"] = benchmark::Counter(kRowOutWidth, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_SlideColourRow, colour_word, true)->MinTime(1);
BENCHMARK_CAPTURE(BM_SlideColourRow, colour_word_portable, false)->MinTime(1);
// One very wide row of 16-bit grey as a band of its own, on one thread and on
// every core: the band is cut into pieces of columns so that all take part.
void BM_SlideSampleBandOneRow(benchmark::State& state, int threads) {
    const orvane::SampleFormat format{1, orvane::SampleType::U16};
    constexpr int kWidth = 1 << 20;
    const orvane::SlidePlan plan(kWidth, 3, 30, -35, 10);
    const int outWidth = plan.OutputWidth();
    std::vector<std::uint16_t> in(kWidth), out(static_cast<std::size_t>(outWidth));
    for (int x = 0; x < kWidth; ++x) in[x] = static_cast<std::uint16_t>((x * 2654435761u) >> 20);
    orvane::WorkerPool pool(threads);
    for (auto _ : state) {
        orvane::SlideSampleBand(plan, format, 3, 1, 1, in.data(), 0, kWidth, out.data(), 0, outWidth, 0, pool);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["out_px/s"] = benchmark::Counter(outWidth, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_SlideSampleBandOneRow, grey16_one_thread, 1)->UseRealTime()->MinTime(1);
BENCHMARK_CAPTURE(BM_SlideSampleBandOneRow, grey16_all_cores, kAllCores)->UseRealTime()->MinTime(1);
}  // namespace
