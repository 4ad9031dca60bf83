// ShareRows and ShareRowPieces: a run of independent rows shared among
// threads, whole or, when there are fewer rows than threads, in pieces of columns.
#pragma once

#include "base/ThreadStart.h"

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
    Joined joined(helpers);
    for (int i = 1; i < threadCount; ++i)
        if (!TryStartThread(helpers, work)) break;
    work();
}

// The fewest columns a thread takes of a row split among threads: below this
// starting a piece costs more than working it.
constexpr int kLeastPieceColumns = 2048;

// Runs piece(row, begin, end) over columns [begin, end) of rows [0, count) of
// `width` columns, whole rows shared as ShareRows does where there are as many
// rows as threads; with fewer, each row in pieces of columns, so that a band of
// one or two very wide rows still gives every thread work. For rows whose
// output column depends on its own position alone: the bytes are the same
// however they are cut. About four runs of pieces a thread (ShareRows hands
// out eight pieces at a time) even out the pieces' different speeds; a piece
// starts at a multiple of 16 columns, the wide kernels' group.
template <typename Piece>
void ShareRowPieces(int count, int width, int threadCount, Piece piece) {
    threadCount = std::max(1, threadCount);
    if (count <= 0 || width <= 0) return;
    if (count >= threadCount || width < 2 * kLeastPieceColumns) {
        ShareRows(count, threadCount, [&](int first, int end) {
            for (int i = first; i < end; ++i) piece(i, 0, width);
        });
        return;
    }
    const long long columns = static_cast<long long>(count) * width;
    const long long wanted = std::max<long long>(kLeastPieceColumns, columns / (32LL * threadCount));
    const int pieceColumns = static_cast<int>((wanted + 15) / 16 * 16);
    const int perRow = static_cast<int>((width + static_cast<long long>(pieceColumns) - 1) / pieceColumns);
    ShareRows(count * perRow, threadCount, [&](int first, int end) {
        for (int p = first; p < end; ++p) {
            const int begin = (p % perRow) * pieceColumns;
            piece(p / perRow, begin, std::min(width, begin + pieceColumns));
        }
    });
}

}  // namespace orvane
