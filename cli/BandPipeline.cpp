// RunBands and RunSampleBands: the reader, the slide and the writer handing
// bands to one another through queues of free and filled buffers, the same
// stages for colour words and for a picture's own samples.
#include "cli/BandPipeline.h"

#include "base/ThreadStart.h"
#include "slide/SlideBand.h"
#include "slide/SlideSamples.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace orvane {
namespace {

// A queue of buffer numbers between two threads, holding at most a stage's
// buffers, so that passing one on never allocates. Closing it wakes the one
// waiting: a closed queue gives what it holds, then nothing.
class BufferQueue {
public:
    void Push(int buffer) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_buffers[static_cast<std::size_t>((m_first + m_count) % kMostStageBuffers)] = buffer;
            ++m_count;
        }
        m_ready.notify_one();
    }
    std::optional<int> Pop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [&] { return m_count > 0 || m_closed; });
        if (m_count == 0) return std::nullopt;
        const int buffer = m_buffers[static_cast<std::size_t>(m_first)];
        m_first = (m_first + 1) % kMostStageBuffers;
        --m_count;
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
    std::array<int, kMostStageBuffers> m_buffers{};
    int m_first = 0;
    int m_count = 0;
    bool m_closed = false;
};

// `count` bands of `rowBytes`-byte rows, `rows` rows each, first all free.
// new[] of bytes is aligned for any sample type.
struct Bands {
    std::vector<std::unique_ptr<unsigned char[]>> buffers;
    BufferQueue free;
    BufferQueue filled;

    bool Make(int count, int rows, std::size_t rowBytes) {
        const std::size_t bytes = static_cast<std::size_t>(rows) * rowBytes;
        buffers.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            buffers.emplace_back(new (std::nothrow) unsigned char[bytes]);
            if (buffers.back() == nullptr) return false;
            free.Push(i);
        }
        return true;
    }
    unsigned char* operator[](int buffer) const { return buffers[static_cast<std::size_t>(buffer)].get(); }
};

// The reader and the writer stopped and joined however RunBands is left:
// every queue closed, so that none waits for a band that will not come.
class Stopped {
public:
    Stopped(Bands& input, Bands& output, std::vector<std::thread>& threads)
        : m_input(input), m_output(output), m_threads(threads) {}
    ~Stopped() {
        for (BufferQueue* queue : {&m_input.free, &m_input.filled, &m_output.free, &m_output.filled}) queue->Close();
        Joined{m_threads}.JoinAll();
    }
    Stopped(const Stopped&) = delete;
    Stopped& operator=(const Stopped&) = delete;

private:
    Bands& m_input;
    Bands& m_output;
    std::vector<std::thread>& m_threads;
};

// A decoded pixel as a loaded picture holds it: alpha 0 is colour word 0,
// anything else its colour, opaque. 0xAARRGGBB is also the stored order.
inline std::uint32_t Loaded(std::uint32_t argb) { return (argb >> 24) == 0 ? 0 : argb | 0xFF000000u; }

// What each stage does to a band of `count` rows, the first `firstFromTop`
// rows from the top; rows lie one after another in each band's buffer.
struct BandStages {
    std::size_t inRowBytes = 0;
    std::size_t outRowBytes = 0;
    std::function<codec::RowsStatus(unsigned char* rows, int count)> read;
    std::function<void(const unsigned char* in, unsigned char* out, int firstFromTop, int count, WorkerPool& pool)>
        slide;
    std::function<int(const unsigned char* rows, int count)> write;
};

BandFailure RunStages(int height, const BandStages& stages, const BandSettings& settings);

}  // namespace

int BandRowsFor(int inWidth, int outWidth) {
    return BandRowsForBytes(static_cast<std::size_t>(std::max(inWidth, outWidth)) * 4);
}

int BandRowsForBytes(std::size_t rowBytes) {
    return static_cast<int>(
        std::max<std::size_t>(1, static_cast<std::size_t>(kBandBytes) / std::max<std::size_t>(1, rowBytes)));
}

BandFailure RunBands(codec::PictureRows& rows, const SlidePlan& plan, int outWidth, codec::PictureWriter& writer,
                     const BandSettings& settings) {
    const int width = rows.Width();
    const int height = rows.Height();
    BandStages stages;
    stages.inRowBytes = static_cast<std::size_t>(width) * 4;
    stages.outRowBytes = static_cast<std::size_t>(outWidth) * 4;
    stages.read = [&](unsigned char* bytes, int count) {
        auto* words = reinterpret_cast<std::uint32_t*>(bytes);
        const codec::RowsStatus status = rows.Read(words, width, count);
        if (status.problem != codec::RowsProblem::None) return status;
        const std::size_t pixels = static_cast<std::size_t>(count) * static_cast<std::size_t>(width);
        for (std::size_t i = 0; i < pixels; ++i) words[i] = Loaded(words[i]);
        return status;
    };
    stages.slide = [&](const unsigned char* in, unsigned char* out, int firstFromTop, int count, WorkerPool& pool) {
        SlideBand(plan, height, firstFromTop, count, reinterpret_cast<const std::uint32_t*>(in), width, width,
                  reinterpret_cast<std::uint32_t*>(out), outWidth, outWidth, pool);
    };
    stages.write = [&](const unsigned char* bytes, int count) {
        return writer.Write(reinterpret_cast<const std::uint32_t*>(bytes), outWidth, count);
    };
    return RunStages(height, stages, settings);
}

BandFailure RunSampleBands(codec::SampleRows& rows, const SlidePlan& plan, int outWidth, codec::PictureWriter& writer,
                           double fill, std::optional<double> noData, const BandSettings& settings) {
    const int width = rows.Width();
    const int height = rows.Height();
    const SampleFormat format = rows.Format();
    BandStages stages;
    stages.inRowBytes = format.RowBytes(width);
    stages.outRowBytes = format.RowBytes(outWidth);
    stages.read = [&](unsigned char* bytes, int count) {
        return rows.Read(bytes, static_cast<std::ptrdiff_t>(stages.inRowBytes), count);
    };
    stages.slide = [&](const unsigned char* in, unsigned char* out, int firstFromTop, int count, WorkerPool& pool) {
        SlideSampleBand(plan, format, height, firstFromTop, count, in, static_cast<std::ptrdiff_t>(stages.inRowBytes),
                        width, out, static_cast<std::ptrdiff_t>(stages.outRowBytes), outWidth, fill, pool, noData);
    };
    stages.write = [&](const unsigned char* bytes, int count) {
        return writer.WriteSamples(bytes, static_cast<std::ptrdiff_t>(stages.outRowBytes), count);
    };
    return RunStages(height, stages, settings);
}

namespace {
BandFailure RunStages(int height, const BandStages& stages, const BandSettings& settings) {
    const std::size_t rowBytes = std::max(stages.inRowBytes, stages.outRowBytes);
    const int bandRows = std::min(height, settings.bandRows > 0 ? settings.bandRows : BandRowsForBytes(rowBytes));
    const int bandCount = (height + bandRows - 1) / bandRows;
    auto rowsOf = [&](int band) { return std::min(bandRows, height - band * bandRows); };
    const int buffers = StageBuffers(rowBytes);

    BandFailure failure;
    // Each stage's running out, written by its own thread and read after the joins.
    bool readerOutOfMemory = false;
    bool writerOutOfMemory = false;
    try {
        // The job's workers, or, for a run given none, its own.
        std::optional<WorkerPool> ownPool;
        WorkerPool& pool = settings.pool != nullptr ? *settings.pool : ownPool.emplace(settings.threads);
        Bands input;
        Bands output;
        if (!input.Make(buffers, bandRows, stages.inRowBytes) || !output.Make(buffers, bandRows, stages.outRowBytes)) {
            failure.outOfMemory = true;
            return failure;
        }
        auto read = [&](int buffer, int band) {
            failure.read = stages.read(input[buffer], rowsOf(band));
            return failure.read.problem == codec::RowsProblem::None;
        };
        auto write = [&](int buffer, int band) {
            failure.writeError = stages.write(output[buffer], rowsOf(band));
            return failure.writeError == 0;
        };
        // The reader's or the writer's thread: each band's buffer taken from
        // `from`, worked on by `step` and handed on to `to`, which is closed
        // at the end so that the slide stops too when this stage failed.
        auto stage = [&](BufferQueue& from, BufferQueue& to, auto step, bool& outOfMemory) {
            return [&, step] {
                try {
                    for (int band = 0; band < bandCount; ++band) {
                        const std::optional<int> buffer = from.Pop();
                        if (!buffer || !step(*buffer, band)) break;  // the slide has stopped, or this stage failed
                        to.Push(*buffer);
                    }
                } catch (const std::bad_alloc&) {
                    outOfMemory = true;
                }
                to.Close();
            };
        };

        std::vector<std::thread> threads;
        const Stopped stopped(input, output, threads);
        const bool reading = TryStartThread(threads, stage(input.free, input.filled, read, readerOutOfMemory));
        const bool writing = TryStartThread(threads, stage(output.filled, output.free, write, writerOutOfMemory));

        // A stage whose thread did not start is done here, in its turn.
        int rowsDone = 0;
        for (int band = 0; band < bandCount; ++band) {
            const std::optional<int> from = reading ? input.filled.Pop() : input.free.Pop();
            if (!from) break;  // the reader failed
            if (!reading && !read(*from, band)) break;
            const std::optional<int> to = output.free.Pop();
            if (!to) break;  // the writer failed
            stages.slide(input[*from], output[*to], band * bandRows, rowsOf(band), pool);
            input.free.Push(*from);
            if (writing) {
                output.filled.Push(*to);
            } else {
                if (!write(*to, band)) break;
                output.free.Push(*to);
            }
            rowsDone += rowsOf(band);
            if (settings.progress) settings.progress(rowsDone);
        }
        // Whatever stopped the loop, the others stop too; the writer writes
        // the bands already slid first.
        input.free.Close();
        output.filled.Close();
    } catch (const std::bad_alloc&) {
        failure.outOfMemory = true;
    }
    failure.outOfMemory = failure.outOfMemory || readerOutOfMemory || writerOutOfMemory;
    return failure;
}
}  // namespace

}  // namespace orvane
