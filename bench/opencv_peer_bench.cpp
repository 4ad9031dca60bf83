// The slide done the way a competent engineer would with OpenCV, as the peer
// the engine is measured against: float maps (x = k / ratio(row), y = row) for
// the output size, then cv::remap with INTER_LINEAR and a constant background
// border, on one thread and on all of them. Built only where OpenCV is found.
#include "BenchSupport.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {
using namespace orvane::bench;

constexpr double kPi = 3.141592653589793;
const double kLimit = kPi / 2 - 0.01;

// The rows' horizontal scales, 0 for a row too close to a pole; the top row
// as displayed (the last in memory) lies at the top latitude.
std::vector<double> RowRatios(const Latitudes& lat, int height) {
    const double top = lat.top * kPi / 180, bottom = lat.bottom * kPi / 180, outTop = lat.outTop * kPi / 180;
    const double step = (top - bottom) / height;
    std::vector<double> ratios(height, 0.0);
    for (int row = 0; row < height; ++row) {
        const double below = height - 1 - row;
        const double in = top - below * step, out = outTop - below * step;
        if (std::fabs(in) <= kLimit && std::fabs(out) <= kLimit) ratios[row] = std::cos(in) / std::cos(out);
    }
    return ratios;
}

cv::Mat OpenCvSlide(const cv::Mat& input, const Latitudes& lat) {
    const std::vector<double> ratios = RowRatios(lat, input.rows);
    const int outWidth = static_cast<int>(input.cols * *std::max_element(ratios.begin(), ratios.end()));
    cv::Mat mapX(input.rows, outWidth, CV_32FC1), mapY(input.rows, outWidth, CV_32FC1);
    cv::parallel_for_(cv::Range(0, input.rows), [&](const cv::Range& rows) {
        for (int row = rows.start; row < rows.end; ++row) {
            float* x = mapX.ptr<float>(row);
            float* y = mapY.ptr<float>(row);
            const double ratio = ratios[row];
            for (int k = 0; k < outWidth; ++k) {
                x[k] = ratio > 0 ? static_cast<float>(k / ratio) : -1.0f;  // a skipped row reads the border
                y[k] = static_cast<float>(row);
            }
        }
    });
    cv::Mat output;
    // The border is the slide's background, magenta with alpha 0, in memory order B, G, R, A.
    cv::remap(input, output, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255, 0, 255, 0));
    return output;
}

void BM_OpenCvRemap(benchmark::State& state, Latitudes lat, int threads) {
    VideoBuffer picture;
    FillMap(picture);
    const cv::Mat input(picture.m_height, picture.m_width, CV_8UC4, picture.m_pBits);
    const int previous = cv::getNumThreads();
    cv::setNumThreads(threads);
    double megapixels = 0;
    for (auto _ : state) {
        cv::Mat output = OpenCvSlide(input, lat);
        benchmark::DoNotOptimize(output.data);
        megapixels = double(output.cols) * output.rows / 1e6;
    }
    cv::setNumThreads(previous);
    CountOutput(state, megapixels);
}
BENCHMARK_CAPTURE(BM_OpenCvRemap, lat_30_m35_10_1_thread, kDefaults, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_OpenCvRemap, lat_80_10_85_1_thread, kSteep, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_OpenCvRemap, lat_30_m35_10_all_cores, kDefaults, kAllCores)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_OpenCvRemap, lat_80_10_85_all_cores, kSteep, kAllCores)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
}  // namespace
