// ShareRows: a run of independent rows shared among threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace orvane {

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

}  // namespace orvane
