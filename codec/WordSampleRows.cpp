// WordSampleRows: the word reader asked for a few rows at a time into a
// buffer of words, each word 0xAARRGGBB split into its red, green, blue (and
// alpha) bytes.
#include "codec/WordSampleRows.h"

#include "codec/RowFile.h"

#include <cstdint>
#include <new>

namespace orvane::codec {

namespace {
// Words asked for at a time, whatever the band: a few rows of a wide picture.
constexpr std::size_t kWordsAtATime = std::size_t(1) << 16;

class Words final : public SampleRows {
public:
    Words(std::unique_ptr<PictureRows> words, bool alpha) : m_words(std::move(words)), m_format{alpha ? 4 : 3, SampleType::U8} {}

    // False when there is no memory for the buffer.
    bool Begin() {
        const std::size_t width = static_cast<std::size_t>(Width());
        m_rowsAtATime = width >= kWordsAtATime ? 1 : static_cast<int>(kWordsAtATime / width);
        m_buffer.reset(new (std::nothrow) std::uint32_t[width * static_cast<std::size_t>(m_rowsAtATime)]);
        return m_buffer != nullptr;
    }

    int Width() const override { return m_words->Width(); }
    int Height() const override { return m_words->Height(); }
    SampleFormat Format() const override { return m_format; }

    RowsStatus Read(void* rows, std::ptrdiff_t strideBytes, int count) override {
        const std::size_t width = static_cast<std::size_t>(Width());
        auto* out = static_cast<unsigned char*>(rows);
        if (count < 0) return m_words->Read(m_buffer.get(), 0, count);
        for (int done = 0; done < count;) {
            const int n = count - done < m_rowsAtATime ? count - done : m_rowsAtATime;
            const RowsStatus status = m_words->Read(m_buffer.get(), static_cast<std::ptrdiff_t>(width), n);
            if (status.problem != RowsProblem::None) return status;
            for (int i = 0; i < n; ++i, out += strideBytes)
                SamplesFromWords(m_buffer.get() + std::size_t(i) * width, width, m_format.channels, out);
            done += n;
        }
        return {};
    }

private:
    std::unique_ptr<PictureRows> m_words;
    SampleFormat m_format;
    int m_rowsAtATime = 1;
    std::unique_ptr<std::uint32_t[]> m_buffer;
};
}  // namespace

std::unique_ptr<SampleRows> WordSampleRows(std::unique_ptr<PictureRows> words, bool alpha, RowsStatus& status) {
    std::unique_ptr<Words> rows(new (std::nothrow) Words(std::move(words), alpha));
    if (rows == nullptr || !rows->Begin()) {
        status = Problem(RowsProblem::OutOfMemory);
        return nullptr;
    }
    status = {};
    return rows;
}

}  // namespace orvane::codec
