#include "slide/SlideBand.h"

#include "slide/SlidePlan.h"
#include "slide/SlideRow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A band of colour words slid on 1 to 4 threads, with the wide kernel and
// without, must equal its rows slid one by one: bands with fewer rows than
// threads are cut into pieces of columns, and the cut must not show.
struct BandCase {
    const char* name;
    int inWidth, height, firstFromTop, count;
    double latTop, latBottom, outLatTop;
};

TEST(SlideBand, EqualsRowByRowOnAnyNumberOfThreadsAndCuts) {
    const BandCase kBands[] = {
        {"one very wide row (cut into columns)", 9000, 40, 20, 1, 30, -35, 10},
        {"two wide rows near the pole (cut into columns)", 8192, 100, 1, 2, 80, 10, 85},
        {"three rows of a steep slide", 5000, 30, 0, 3, 80, 10, 85},
        {"more wide rows than threads (still cut into columns)", 20000, 60, 7, 11, 30, -35, 10},
        {"rows the plan leaves unused", 5000, 50, 0, 2, 89.9, 80, 89.99},
        {"a band of many narrow rows", 37, 64, 10, 40, 30, -35, 10},
    };
    std::mt19937 random(5);
    for (const BandCase& b : kBands)
        for (const bool wide : {false, true}) {
            const orvane::SlidePlan plan(b.inWidth, b.height, b.latTop, b.latBottom, b.outLatTop);
            const int outWidth = plan.OutputWidth();
            ASSERT_GT(outWidth, 0) << b.name;
            // Strides that are no multiple of 16 pixels: pieces start anywhere in a line.
            const std::ptrdiff_t inStride = b.inWidth + 3, outStride = outWidth + 5;
            std::vector<std::uint32_t> in(static_cast<std::size_t>(inStride) * b.count);
            for (auto& word : in) word = static_cast<std::uint32_t>(random());
            orvane::detail::EnableWideKernel(wide);
            std::vector<std::uint32_t> expected(static_cast<std::size_t>(outStride) * b.count, 0);
            for (int i = 0; i < b.count; ++i)
                orvane::SlidePlannedRow(plan, b.height - 1 - (b.firstFromTop + i), in.data() + i * inStride, b.inWidth,
                                        expected.data() + i * outStride, outWidth);
            for (int threads = 1; threads <= 4; ++threads) {
                SCOPED_TRACE(std::string(b.name) + (wide ? ", wide kernel, " : ", portable kernel, ") +
                             std::to_string(threads) + " threads");
                std::vector<std::uint32_t> out(expected.size(), 0);
                orvane::WorkerPool pool(threads);
                orvane::SlideBand(plan, b.height, b.firstFromTop, b.count, in.data(), inStride, b.inWidth, out.data(),
                                  outStride, outWidth, pool);
                for (int i = 0; i < b.count; ++i)
                    for (int k = 0; k < outWidth; ++k) {
                        const std::uint32_t got = out[i * outStride + k], want = expected[i * outStride + k];
                        if (got != want) {
                            std::ostringstream words;
                            words << std::hex << "0x" << got << ", expected 0x" << want;
                            orvane::detail::EnableWideKernel(true);
                            FAIL() << "first difference at x " << k << ", y " << i << ": " << words.str();
                        }
                    }
            }
        }
    orvane::detail::EnableWideKernel(true);
}

}  // namespace
