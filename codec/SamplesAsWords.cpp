// SamplesAsWords: a band of samples turned to words in a buffer of the
// writer's own, kept for the next band, then handed to the words' writer.
#include "codec/SamplesAsWords.h"

#include "base/SampleDepth.h"
#include "codec/WordsOfSamples.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <new>

namespace orvane::codec {

namespace {
class SamplesAsWordsWriter final : public PictureWriter {
public:
    SamplesAsWordsWriter(std::unique_ptr<PictureWriter> words, SampleFormat samples, int width, double fill)
        : m_words(std::move(words)), m_samples(samples), m_width(static_cast<std::size_t>(width)) {
        const auto colour = static_cast<std::uint32_t>(WordSample(samples.type, fill));
        m_noPicture = colour << 16 | colour << 8 | colour;
    }

    int Write(const std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        return m_words->Write(rows, stride, count);
    }
    int WriteBottomUp(const std::uint32_t* bottomRow, std::ptrdiff_t stride) override {
        return m_words->WriteBottomUp(bottomRow, stride);
    }
    int Finish() override { return m_words->Finish(); }

    int WriteSamples(const void* rows, std::ptrdiff_t strideBytes, int count) override {
        if (count <= 0) return 0;
        const std::size_t words = m_width * static_cast<std::size_t>(count);
        if (words > m_capacity) {
            m_band.reset(new (std::nothrow) std::uint32_t[words]);
            m_capacity = m_band != nullptr ? words : 0;
            if (m_band == nullptr) return ENOMEM;
        }
        const auto* row = static_cast<const unsigned char*>(rows);
        for (int r = 0; r < count; ++r, row += strideBytes) {
            std::uint32_t* out = m_band.get() + m_width * static_cast<std::size_t>(r);
            WordsOfSamples(row, m_samples, false, m_width, out);
            for (std::size_t x = 0; x < m_width; ++x) out[x] = (out[x] >> 24) == 0 ? m_noPicture : out[x] | 0xFF000000u;
        }
        return m_words->Write(m_band.get(), static_cast<std::ptrdiff_t>(m_width), count);
    }

private:
    const std::unique_ptr<PictureWriter> m_words;
    const SampleFormat m_samples;
    const std::size_t m_width;
    std::uint32_t m_noPicture = 0;
    std::unique_ptr<std::uint32_t[]> m_band;
    std::size_t m_capacity = 0;
};
}  // namespace

std::unique_ptr<PictureWriter> SamplesAsWords(std::unique_ptr<PictureWriter> words, SampleFormat samples, int width,
                                              double fill, int& error) {
    std::unique_ptr<PictureWriter> writer(new (std::nothrow)
                                              SamplesAsWordsWriter(std::move(words), samples, width, fill));
    if (writer == nullptr) error = ENOMEM;
    return writer;
}

double WordSample(SampleType type, double value) {
    return type == SampleType::U16 ? Sample16To8(static_cast<std::uint32_t>(value)) : value;
}

}  // namespace orvane::codec
