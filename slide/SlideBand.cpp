// SlidePlannedRow and SlideBand: a row of the slide from the plan and the row
// kernel, and a band of such rows shared among threads.
#include "slide/SlideBand.h"

#include "slide/ShareRows.h"
#include "slide/SlideRow.h"

namespace orvane {

void SlidePlannedRow(const SlidePlan& plan, int row, const std::uint32_t* in, int inWidth, std::uint32_t* out,
                     int outWidth) {
    if (!plan.Usable(row)) {
        FillBackground(out, outWidth);
        return;
    }
    SlideRow(in, inWidth, plan.Ratio(row), out, outWidth);
}

void SlideBand(const SlidePlan& plan, int height, int firstFromTop, int count, const std::uint32_t* in,
               std::ptrdiff_t inStride, int inWidth, std::uint32_t* out, std::ptrdiff_t outStride, int outWidth,
               WorkerPool& pool) {
    // Columns [begin, end) of band row i, as SlidePlannedRow makes the whole row.
    ShareRowPieces(count, outWidth, pool, [&](int i, int begin, int end) {
        const int row = height - 1 - (firstFromTop + i);
        std::uint32_t* to = out + i * outStride;
        if (!plan.Usable(row))
            FillBackground(to + begin, end - begin);
        else
            SlideRowColumns(in + i * inStride, inWidth, plan.Ratio(row), to, outWidth, begin, end);
    });
}

}  // namespace orvane
