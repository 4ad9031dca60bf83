// WordSampleRows: the word reader's rows, each word 0xAARRGGBB split into
// its red, green, blue (and alpha) bytes. Where the caller's rows have room
// for the words (as they do in the slide's bands, whose rows are RGBA), the
// words are read into them and split in place, front to back: a pixel's bytes
// never reach past its own word, so no word is overwritten before it is read.
// Otherwise they go through a buffer of a few rows.
#include "codec/WordSampleRows.h"

#include "codec/RowFile.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace orvane::codec {

namespace {
// Words asked for at a time, whatever the band: a few rows of a wide picture.
constexpr std::size_t kWordsAtATime = std::size_t(1) << 16;

// Rows of `width` words asked for at a time.
int RowsAtATime(std::size_t width) {
    return width >= kWordsAtATime ? 1 : static_cast<int>(kWordsAtATime / (width > 0 ? width : 1));
}

bool LittleEndianWords() {
    const std::uint32_t word = 1;
    unsigned char first;
    std::memcpy(&first, &word, 1);
    return first == 1;
}

class Words final : public SampleRows {
public:
    Words(std::unique_ptr<PictureRows> words, bool alpha)
        : m_words(std::move(words)), m_format{alpha ? 4 : 3, SampleType::U8} {}

    // False when there is no memory for the buffer.
    bool MakeBuffer() {
        const std::size_t width = static_cast<std::size_t>(Width());
        m_rowsAtATime = RowsAtATime(width);
        m_buffer.reset(new (std::nothrow) std::uint32_t[width * static_cast<std::size_t>(m_rowsAtATime)]);
        return m_buffer != nullptr;
    }

    int Width() const override { return m_words->Width(); }
    int Height() const override { return m_words->Height(); }
    SampleFormat Format() const override { return m_format; }
    // The words hold a whole pixel anyway: alpha costs nothing but its byte.
    bool AddOpaqueAlpha() override {
        if (m_format.channels != 3) return false;
        m_format = SampleFormat{4, SampleType::U8};
        m_opaque = true;
        return true;
    }

    RowsStatus Read(void* rows, std::ptrdiff_t strideBytes, int count) override {
        const std::size_t width = static_cast<std::size_t>(Width());
        auto* out = static_cast<unsigned char*>(rows);
        std::uint32_t none;  // a count below 0 reads nothing: the word reader says what it makes of it
        if (count < 0) return m_words->Read(&none, 0, count);
        const std::size_t wordBytes = width * sizeof(std::uint32_t);
        if (strideBytes >= static_cast<std::ptrdiff_t>(wordBytes) && strideBytes % sizeof(std::uint32_t) == 0 &&
            reinterpret_cast<std::uintptr_t>(rows) % alignof(std::uint32_t) == 0) {
            // A few rows at a time, each piece split while it is in the cache.
            const int piece = RowsAtATime(width);
            int done = 0;
            do {
                const int n = count - done < piece ? count - done : piece;
                const RowsStatus status =
                    m_words->Read(reinterpret_cast<std::uint32_t*>(out),
                                  strideBytes / static_cast<std::ptrdiff_t>(sizeof(std::uint32_t)), n);
                if (status.problem != RowsProblem::None) return status;
                for (int i = 0; i < n; ++i, out += strideBytes)
                    Split(reinterpret_cast<std::uint32_t*>(out), width, out);
                done += n;
            } while (done < count);
            return {};
        }
        if (m_buffer == nullptr && !MakeBuffer()) return Problem(RowsProblem::OutOfMemory);
        for (int done = 0; done < count;) {
            const int n = count - done < m_rowsAtATime ? count - done : m_rowsAtATime;
            const RowsStatus status = m_words->Read(m_buffer.get(), static_cast<std::ptrdiff_t>(width), n);
            if (status.problem != RowsProblem::None) return status;
            for (int i = 0; i < n; ++i, out += strideBytes) Split(m_buffer.get() + std::size_t(i) * width, width, out);
            done += n;
        }
        return {};
    }

private:
    // `width` words as samples at `out`, which may be where the words are.
    void Split(std::uint32_t* words, std::size_t width, unsigned char* out) const {
        if (m_format.channels == 4 && static_cast<void*>(words) == out && LittleEndianWords()) {
            // In place, a word at a time (loops the compiler makes wide): a
            // little-endian word holding red, green, blue and alpha in that
            // order is 0xAA BB GG RR, the word 0xAARRGGBB with red and blue
            // swapped. The reader's critical path, on a colour picture.
            const std::uint32_t opaque = m_opaque ? 0xFF000000u : 0;
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint32_t word = words[x];
                words[x] = (word & 0xFF00FF00u) | ((word >> 16) & 0xFFu) | ((word & 0xFFu) << 16) | opaque;
            }
            return;
        }
        if (m_opaque)
            for (std::size_t x = 0; x < width; ++x) words[x] |= 0xFF000000u;
        SamplesFromWords(words, width, m_format.channels, out);
    }

    std::unique_ptr<PictureRows> m_words;
    bool m_opaque = false;  // alpha added: every pixel opaque
    SampleFormat m_format;
    int m_rowsAtATime = 1;
    std::unique_ptr<std::uint32_t[]> m_buffer;
};
}  // namespace

std::unique_ptr<SampleRows> WordSampleRows(std::unique_ptr<PictureRows> words, bool alpha, RowsStatus& status) {
    std::unique_ptr<Words> rows(new (std::nothrow) Words(std::move(words), alpha));
    if (rows == nullptr) {
        status = Problem(RowsProblem::OutOfMemory);
        return nullptr;
    }
    status = {};
    return rows;
}

}  // namespace orvane::codec
