// FormatWriter: what every format's writer does alike, done here once, so
// that a format's writer only turns rows into its file's bytes. The first
// failure sticks: every later call gives it again. Rows are counted against
// the height: rows past the last, an end before the last or any call after
// the end are refused with EINVAL, and stick. Memory running out anywhere in
// a format's work is ENOMEM. The file is borrowed, never closed here: its
// owner closes it after Finish and says how the close went.
#pragma once

#include "codec/PictureWriter.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace orvane::codec {

class FormatWriter : public PictureWriter {
public:
    FormatWriter(const FormatWriter&) = delete;
    FormatWriter& operator=(const FormatWriter&) = delete;

    int Write(const std::uint32_t* rows, std::ptrdiff_t stride, int count) final;
    int WriteSamples(const void* rows, std::ptrdiff_t strideBytes, int count) final;
    int WriteBottomUp(const std::uint32_t* bottomRow, std::ptrdiff_t stride) final;
    int Finish() final;

    // The format's first bytes, or whatever it starts before the rows come
    // (StartedWriter runs it): 0 or an errno. A format may hide this one,
    // which has nothing to do.
    int Start() { return 0; }

protected:
    explicit FormatWriter(int height) : m_height(height) {}

    int Height() const { return m_height; }
    // The rows taken before the call being made, the first of its rows' number.
    int RowsWritten() const { return m_rowsWritten; }

    // The format's work, called only while no failure has stuck, with rows
    // that fit within the height: 0 or an errno, which then sticks.
    // The next `count` rows as PictureWriter::Write takes them.
    virtual int WriteWords(const std::uint32_t* rows, std::ptrdiff_t stride, int count) = 0;
    // The next `count` rows as PictureWriter::WriteSamples takes them; only
    // the formats that keep samples take them.
    virtual int WriteSampleRows(const void* rows, std::ptrdiff_t strideBytes, int count) {
        (void)rows, (void)strideBytes, (void)count;
        return EINVAL;
    }
    // Every row, the bottom one first in memory, before any other: from the
    // top through WriteWords unless the format stores them otherwise.
    virtual int WriteWordsBottomUp(const std::uint32_t* bottomRow, std::ptrdiff_t stride) {
        return WriteWords(bottomRow + static_cast<std::ptrdiff_t>(m_height - 1) * stride, -stride, m_height);
    }
    // The end of the file, once every row is in.
    virtual int End() = 0;

    // WriteWords for a format that keeps samples: the words are 8-bit RGBA
    // samples, taken only by a file of those, each row turned into them in
    // the place takeRows(count, toFile) gives, toFile(i, out) for its row i.
    template <typename TakeRows>
    static int WordsAsSamples(SampleFormat samples, int width, const std::uint32_t* rows, std::ptrdiff_t stride,
                              int count, TakeRows takeRows) {
        if (samples != SampleFormat{4, SampleType::U8}) return EINVAL;
        return takeRows(count, [&](int i, std::uint8_t* out) {
            SamplesFromWords(rows + i * stride, static_cast<std::size_t>(width), 4, out);
        });
    }

private:
    // Runs `work` for `count` more rows, keeping its failure.
    template <typename Work>
    int Take(int count, Work work);

    const int m_height;
    int m_rowsWritten = 0;
    int m_error = 0;
    bool m_ended = false;
};

// The writer made with `arguments` and its Start() run (the format's first
// bytes, its workers): the writer, or null with `error` set to Start's errno,
// ENOMEM when memory ran out.
template <typename Writer, typename... Arguments>
std::unique_ptr<PictureWriter> StartedWriter(int& error, Arguments&&... arguments) {
    try {
        auto writer = std::make_unique<Writer>(std::forward<Arguments>(arguments)...);
        error = writer->Start();
        if (error != 0) return nullptr;
        return writer;
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
        return nullptr;
    }
}

}  // namespace orvane::codec
