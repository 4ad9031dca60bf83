// The memory budget of a picture slid as it streams: what its rows may take at
// once, the same whatever the thread count. The pipeline's bands of input and
// output rows (cli/BandPipeline) take their share, and the writers' pieces
// being compressed (codec/OrderedCompression) the rest, running fewer
// workers, down to none, when the rows are too wide for more.
#pragma once

#include <algorithm>
#include <cstddef>

namespace orvane {

// A band: rows of about this many bytes, as they go from stage to stage of
// the pipeline; a row wider than this is a band of its own.
inline constexpr std::size_t kBandBytes = std::size_t{2} << 20;
// What the job's rows may take at once: this many bands, or, when rows are
// wide, this many of the widest rows, whichever is more.
inline constexpr std::size_t kBudgetBands = 32;
inline constexpr std::size_t kBudgetRows = 8;

inline std::size_t JobBudgetBytes(std::size_t rowBytes) {
    return std::max(kBudgetBands * kBandBytes, kBudgetRows * rowBytes);
}

// Band buffers each of the pipeline's two stages holds: one being filled, one
// waiting, one in use; when a row is wider than a band, none waits.
inline constexpr int kMostStageBuffers = 3;
inline int StageBuffers(std::size_t rowBytes) {
    return rowBytes > kBandBytes ? kMostStageBuffers - 1 : kMostStageBuffers;
}

// The pipeline's share: its input and its output bands.
inline std::size_t PipelineBytes(std::size_t rowBytes) {
    return 2 * static_cast<std::size_t>(StageBuffers(rowBytes)) * std::max(kBandBytes, rowBytes);
}

// What is left for compressing rows `rowBytes` wide.
inline std::size_t CompressionBudgetBytes(std::size_t rowBytes) {
    return JobBudgetBytes(rowBytes) - PipelineBytes(rowBytes);
}

}  // namespace orvane
