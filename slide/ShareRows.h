// ShareRows: a run of independent rows shared among threads.
#pragma once

#include "codec/ThreadStart.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace orvane {

// Runs rows(first, end) over [0, count) in small bands, each band taken by
// whichever of `threadCount` threads is free, so that long and short rows even
// out. A helper the system will not start leaves its bands to those that did,
// the calling thread at least, so every row is done whatever starts.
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
    // Joined before `next` and `rows` go, however this is left.
    codec::Joined joined(helpers);
    for (int i = 1; i < threadCount; ++i)
        if (!codec::TryStartThread(helpers, work)) break;
    work();
}

}  // namespace orvane
