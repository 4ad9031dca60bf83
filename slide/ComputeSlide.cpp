// OrvaneDlg::ComputeSlide: moves the input picture's band of latitudes to the
// output latitude, rescaling each row by cos(input latitude) / cos(output latitude).
//
// Rows are independent: output row j is made from input row j alone, so the
// batch command may share them among threads; the dialog uses one.
#include "app/OrvaneDlg.h"
#include "platform/gdi/BitmapClearing.h"
#include "slide/SlidePlan.h"
#include "slide/SlideRow.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {
using orvane::kSlideBackground;

bool Holds32BitPixels(const VideoBuffer& buffer) {
    return buffer.m_pBits != nullptr && buffer.m_pBitmapInfo != nullptr &&
           buffer.m_pBitmapInfo->bmiHeader.biBitCount == 32;
}

std::uint32_t* Row(const VideoBuffer& buffer, int row) {
    return reinterpret_cast<std::uint32_t*>(buffer.m_pBits) + static_cast<std::size_t>(row) * buffer.m_width;
}

// Runs rows(first, end) over [0, count) in small bands, each band taken by
// whichever of `threadCount` threads is free, so that long and short rows even out.
template <typename Rows>
void ShareRows(int count, int threadCount, Rows rows) {
    constexpr int kBand = 8;
    const int bands = (count + kBand - 1) / kBand;
    threadCount = std::max(1, std::min(threadCount, bands));
    std::atomic<int> next{0};
    auto work = [&] {
        for (int band; (band = next.fetch_add(1)) < bands;) rows(band * kBand, std::min(count, (band + 1) * kBand));
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < threadCount; ++i) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
}
}  // namespace

void OrvaneDlg::ComputeSlide() { ComputeSlide(1); }

void OrvaneDlg::ComputeSlide(int threadCount) {
    const int W = m_input.m_width;
    const int H = m_input.m_height;
    if (H < 1) return;
    const orvane::SlidePlan plan(W, H, m_latTop, m_latBottom, m_outLatTop);
    const int outWidth = plan.OutputWidth();
    {
        // Every pixel of the new picture is written below, in each of the two
        // ways, so its memory need not be cleared first.
        const orvane::platform::CallerWritesEveryPixel everyPixelWrittenBelow;
        if (m_output.Create(outWidth, H) < 0) return;
    }

    if (!Holds32BitPixels(m_input) || !Holds32BitPixels(m_output)) {
        // Any other layout, or an input without pixels: the plain way.
        m_output.Fill(kSlideBackground);
        ShareRows(H, threadCount, [&](int first, int end) {
            for (int j = first; j < end; ++j)
                if (plan.Usable(j)) orvane::SlideRowPlain(m_input, j, plan.Ratio(j), m_output);
        });
        return;
    }
    // Every output pixel is written once, sample or background.
    const float heightF = static_cast<float>(H);
    ShareRows(H, threadCount, [&](int first, int end) {
        for (int j = first; j < end; ++j) {
            std::uint32_t* out = Row(m_output, j);
            if (!plan.Usable(j)) {
                orvane::FillBackground(out, outWidth);
                continue;
            }
            // The sampler's row is j as a single-precision value, which is j
            // itself below 2^24 rows; past that the plain way keeps its rounding.
            const float y = static_cast<float>(j);
            if (static_cast<int>(y) != j || !(y < heightF)) {
                orvane::FillBackground(out, outWidth);
                orvane::SlideRowPlain(m_input, j, plan.Ratio(j), m_output);
                continue;
            }
            orvane::SlideRow(Row(m_input, j), W, plan.Ratio(j), out, outWidth);
        }
    });
}
