// RunBands: the reader, the slide and the writer handing bands to one another
// through queues of free and filled buffers.
#include "cli/BandPipeline.h"

#include "slide/SlideBand.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace orvane {
namespace {

// Band buffers each stage may hold: one being filled, one waiting, one in use.
constexpr int kBuffersPerStage = 3;

// A queue of buffer numbers between two threads. Closing it wakes the one
// waiting: a closed queue gives what it holds, then nothing.
class BufferQueue {
public:
    void Push(int buffer) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_buffers.push_back(buffer);
        }
        m_ready.notify_one();
    }
    std::optional<int> Pop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [&] { return !m_buffers.empty() || m_closed; });
        if (m_buffers.empty()) return std::nullopt;
        const int buffer = m_buffers.front();
        m_buffers.pop_front();
        return buffer;
    }
    void Close() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_closed = true;
        }
        m_ready.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<int> m_buffers;
    bool m_closed = false;
};

// kBuffersPerStage bands of `rows` rows `width` words wide, first all free.
struct Bands {
    std::vector<std::unique_ptr<std::uint32_t[]>> buffers;
    BufferQueue free;
    BufferQueue filled;

    bool Make(int rows, int width) {
        const std::size_t words = static_cast<std::size_t>(rows) * static_cast<std::size_t>(width);
        for (int i = 0; i < kBuffersPerStage; ++i) {
            buffers.emplace_back(new (std::nothrow) std::uint32_t[words]);
            if (buffers.back() == nullptr) return false;
            free.Push(i);
        }
        return true;
    }
};

// A decoded pixel as a loaded picture holds it: alpha 0 is colour word 0,
// anything else its colour, opaque. 0xAARRGGBB is also the stored order.
inline std::uint32_t Loaded(std::uint32_t argb) { return (argb >> 24) == 0 ? 0 : argb | 0xFF000000u; }

}  // namespace

int BandRowsFor(int inWidth, int outWidth) {
    const std::int64_t rowBytes = static_cast<std::int64_t>(std::max(inWidth, outWidth)) * 4;
    return static_cast<int>(std::max<std::int64_t>(1, kBandBytes / rowBytes));
}

BandFailure RunBands(codec::PictureRows& rows, const SlidePlan& plan, int outWidth, codec::PictureWriter& writer,
                     const BandSettings& settings) {
    const int width = rows.Width();
    const int height = rows.Height();
    const int bandRows = std::min(height, settings.bandRows > 0 ? settings.bandRows : BandRowsFor(width, outWidth));
    const int bandCount = (height + bandRows - 1) / bandRows;
    auto rowsOf = [&](int band) { return std::min(bandRows, height - band * bandRows); };

    BandFailure failure;
    Bands input;
    Bands output;
    if (!input.Make(bandRows, width) || !output.Make(bandRows, outWidth)) {
        failure.outOfMemory = true;
        return failure;
    }

    // Each failure is written by its own thread and read after the joins.
    std::thread reader([&] {
        for (int band = 0; band < bandCount; ++band) {
            const std::optional<int> buffer = input.free.Pop();
            if (!buffer) break;  // the slide has stopped
            std::uint32_t* words = input.buffers[*buffer].get();
            const int count = rowsOf(band);
            failure.read = rows.Read(words, width, count);
            if (failure.read.problem != codec::RowsProblem::None) break;
            const std::size_t pixels = static_cast<std::size_t>(count) * static_cast<std::size_t>(width);
            for (std::size_t i = 0; i < pixels; ++i) words[i] = Loaded(words[i]);
            input.filled.Push(*buffer);
        }
        input.filled.Close();
    });
    std::thread writing([&] {
        for (int band = 0; band < bandCount; ++band) {
            const std::optional<int> buffer = output.filled.Pop();
            if (!buffer) break;  // the slide has stopped
            failure.writeError = writer.Write(output.buffers[*buffer].get(), outWidth, rowsOf(band));
            if (failure.writeError != 0) break;
            output.free.Push(*buffer);
        }
        output.free.Close();
    });

    int rowsDone = 0;
    for (int band = 0; band < bandCount; ++band) {
        const std::optional<int> from = input.filled.Pop();
        if (!from) break;  // the reader failed
        const std::optional<int> to = output.free.Pop();
        if (!to) break;  // the writer failed
        SlideBand(plan, height, band * bandRows, rowsOf(band), input.buffers[*from].get(), width, width,
                  output.buffers[*to].get(), outWidth, outWidth, settings.threads);
        input.free.Push(*from);
        output.filled.Push(*to);
        rowsDone += rowsOf(band);
        if (settings.progress) settings.progress(rowsDone);
    }
    // Whatever stopped the loop, the other two stop too.
    input.free.Close();
    output.filled.Close();
    reader.join();
    writing.join();
    return failure;
}

}  // namespace orvane
