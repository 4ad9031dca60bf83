// SlidePicture: moves the input picture's band of latitudes to the output
// latitude, rescaling each row by cos(input latitude) / cos(output latitude).
//
// Rows are independent: output row j is made from input row j alone, so the
// batch command may share them among threads; the dialog uses one.
#include "slide/SlidePicture.h"

#include "platform/gdi/BitmapClearing.h"
#include "slide/ShareRows.h"
#include "slide/SlideBand.h"
#include "slide/SlidePlan.h"
#include "slide/SlideRow.h"

#include <cstdint>

namespace {
bool Holds32BitPixels(const VideoBuffer& buffer) {
    return buffer.m_pBits != nullptr && buffer.m_pBitmapInfo != nullptr &&
           buffer.m_pBitmapInfo->bmiHeader.biBitCount == 32;
}

std::uint32_t* Row(const VideoBuffer& buffer, int row) {
    return reinterpret_cast<std::uint32_t*>(buffer.m_pBits) + static_cast<std::size_t>(row) * buffer.m_width;
}
}  // namespace

namespace orvane {

SlideResult SlidePicture(const VideoBuffer& input, const Latitudes& latitudes, WorkerPool& pool, VideoBuffer& output) {
    const int W = input.m_width;
    const int H = input.m_height;
    if (H < 1) return SlideResult::NoPicture;
    const SlidePlan plan(W, H, latitudes.top, latitudes.bottom, latitudes.outTop);
    const int outWidth = plan.OutputWidth();
    {
        // Every pixel of the new picture is written below, in each of the two
        // ways, so its memory need not be cleared first.
        const platform::CallerWritesEveryPixel everyPixelWrittenBelow;
        // Create refuses a width the plan could not give (-1 for no usable
        // row) and a picture beyond its byte count; -2 is memory it lacked.
        const int created = output.Create(outWidth, H);
        if (created == -1) return outWidth >= 2 && H >= 2 ? SlideResult::TooLarge : SlideResult::NoPicture;
        if (created < 0) return SlideResult::OutOfMemory;
    }

    if (!Holds32BitPixels(input) || !Holds32BitPixels(output)) {
        // Any other layout, or an input without pixels: the plain way.
        output.Fill(kSlideBackground);
        ShareRows(H, pool, [&](int first, int end) {
            for (int j = first; j < end; ++j)
                if (plan.Usable(j)) SlideRowPlain(input, j, plan.Ratio(j), output);
        });
        return SlideResult::Made;
    }
    // Every output pixel is written once, sample or background.
    const float heightF = static_cast<float>(H);
    ShareRows(H, pool, [&](int first, int end) {
        for (int j = first; j < end; ++j) {
            std::uint32_t* out = Row(output, j);
            // The sampler's row is j as a single-precision value, which is j
            // itself below 2^24 rows; past that the plain way keeps its rounding.
            const float y = static_cast<float>(j);
            if (plan.Usable(j) && (static_cast<int>(y) != j || !(y < heightF))) {
                FillBackground(out, outWidth);
                SlideRowPlain(input, j, plan.Ratio(j), output);
                continue;
            }
            SlidePlannedRow(plan, j, Row(input, j), W, out, outWidth);
        }
    });
    return SlideResult::Made;
}

SlideResult SlidePicture(const VideoBuffer& input, const Latitudes& latitudes, int threadCount, VideoBuffer& output) {
    WorkerPool pool(threadCount);
    return SlidePicture(input, latitudes, pool, output);
}

}  // namespace orvane
