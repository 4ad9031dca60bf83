// ShareRows and ShareRowPieces: a run of independent rows shared among the
// threads of a worker pool, whole or, when there are too few rows for every
// thread to have its share, in pieces of columns.
#pragma once

#include "base/WorkerPool.h"

#include <algorithm>

namespace orvane {

// Pieces a run is cut into for each thread, so that pieces of different
// speed (a row left to the background beside a sampled one) even out.
constexpr int kPiecesPerThread = 4;
// The most rows a piece of ShareRows takes: a picture's many short rows are
// handed out a few at a time rather than one by one.
constexpr int kMostPieceRows = 8;

// Runs rows(first, end) over [0, count) in pieces of a few rows, each piece
// taken by whichever of the pool's threads is free, the caller's included.
template <typename Rows>
void ShareRows(int count, WorkerPool& pool, Rows rows) {
    if (count <= 0) return;
    const int pieceRows = std::clamp(count / (kPiecesPerThread * pool.Threads()), 1, kMostPieceRows);
    const int pieces = (count + pieceRows - 1) / pieceRows;
    pool.Run(pieces, [&](int p) { rows(p * pieceRows, std::min(count, (p + 1) * pieceRows)); });
}

// The fewest columns a piece takes of a row cut into pieces: below this
// handing a piece out costs more than working it.
constexpr int kLeastPieceColumns = 2048;

// Runs piece(row, begin, end) over columns [begin, end) of rows [0, count) of
// `width` columns: whole rows as ShareRows shares them where there are rows
// enough for kPiecesPerThread pieces a thread; otherwise each row cut into
// pieces of columns, so that a band of a few very wide rows gives every
// thread work. For rows whose output column depends on its own position
// alone: the bytes are the same however they are cut. A piece starts at a
// multiple of 16 columns, the wide kernels' group.
template <typename Piece>
void ShareRowPieces(int count, int width, WorkerPool& pool, Piece piece) {
    if (count <= 0 || width <= 0) return;
    const long long columns = static_cast<long long>(count) * width;
    const long long wanted =
        std::max<long long>(kLeastPieceColumns, columns / (static_cast<long long>(kPiecesPerThread) * pool.Threads()));
    if (pool.Workers() == 0 || wanted >= width || width < 2 * kLeastPieceColumns) {
        ShareRows(count, pool, [&](int first, int end) {
            for (int i = first; i < end; ++i) piece(i, 0, width);
        });
        return;
    }
    const int pieceColumns = static_cast<int>((wanted + 15) / 16 * 16);
    const int perRow = static_cast<int>((width + static_cast<long long>(pieceColumns) - 1) / pieceColumns);
    pool.Run(count * perRow, [&](int p) {
        const int begin = (p % perRow) * pieceColumns;
        piece(p / perRow, begin, std::min(width, begin + pieceColumns));
    });
}

}  // namespace orvane
