// SamplesAsWords: the words a writer of colour words is handed for samples of
// every layout it takes, against each pixel turned the plainest way, and the
// writer's other calls passed through.
#include "codec/SamplesAsWords.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orvane::codec {
namespace {

// The words it is handed, row after row, and the calls made of it.
class WordsKept final : public PictureWriter {
public:
    int Write(const std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        for (int r = 0; r < count; ++r) words.insert(words.end(), rows + r * stride, rows + r * stride + width);
        return writeError;
    }
    int WriteBottomUp(const std::uint32_t*, std::ptrdiff_t) override { return ++bottomUp, 0; }
    int Finish() override { return ++finished, 0; }
    int width = 0;
    int writeError = 0;
    int bottomUp = 0;
    int finished = 0;
    std::vector<std::uint32_t> words;
};

// Sample `c` of pixel `i` in a picture of `format`, as stored.
std::uint32_t SampleAt(const std::vector<unsigned char>& bytes, SampleFormat format, int i, int c) {
    const int at = (i * format.channels + c) * (format.type == SampleType::U16 ? 2 : 1);
    if (format.type != SampleType::U16) return bytes[at];
    std::uint16_t v;
    std::memcpy(&v, bytes.data() + at, 2);
    return v;
}

// A pixel's word the plainest way: each colour brought to 8 bits, rounding
// to the nearest; grey in all three; alpha 255, and a pixel of alpha 0 in
// the fill's colour with alpha 0.
std::uint32_t PlainWord(const std::vector<unsigned char>& bytes, SampleFormat format, int i, std::uint32_t fill8) {
    const double most = format.type == SampleType::U16 ? 65535.0 : 255.0;
    auto eight = [&](int c) {
        return static_cast<std::uint32_t>(static_cast<double>(SampleAt(bytes, format, i, c)) * 255.0 / most + 0.5);
    };
    if (format.HasAlpha() && eight(format.alphaBand) == 0) return fill8 << 16 | fill8 << 8 | fill8;
    const std::uint32_t r = eight(0), g = format.IsGrey() ? r : eight(1), b = format.IsGrey() ? r : eight(2);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

struct Layout {
    const char* name;
    SampleFormat format;
    double fill;
};

const Layout kLayouts[] = {
    {"grey_8", {1, SampleType::U8}, 0},       {"grey_alpha_8", {2, SampleType::U8}, 7},
    {"rgb_8", {3, SampleType::U8}, 255},      {"rgba_8", {4, SampleType::U8}, 1},
    {"grey_16", {1, SampleType::U16}, 65535}, {"rgb_16", {3, SampleType::U16}, 0},
    {"rgba_16", {4, SampleType::U16}, 32896},
};

TEST(SamplesAsWords, GiveEachPixelsPlainWord) {
    constexpr int kWidth = 37, kRows = 5;
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        const SampleFormat format = layout.format;
        // Many byte values in turn.
        std::vector<unsigned char> bytes(static_cast<std::size_t>(format.RowBytes(kWidth)) * kRows);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 37 % 251);
        // And every third pixel transparent.
        const int sampleBytes = format.type == SampleType::U16 ? 2 : 1;
        for (int i = 0; format.HasAlpha() && i < kWidth * kRows; i += 3)
            std::memset(&bytes[static_cast<std::size_t>((i * format.channels + format.alphaBand) * sampleBytes)], 0,
                        static_cast<std::size_t>(sampleBytes));
        auto kept = std::make_unique<WordsKept>();
        WordsKept& words = *kept;
        words.width = kWidth;
        int error = 0;
        std::unique_ptr<PictureWriter> writer = SamplesAsWords(std::move(kept), format, kWidth, layout.fill, error);
        ASSERT_NE(writer, nullptr);
        const std::ptrdiff_t stride = format.RowBytes(kWidth);
        // Bands of 2 rows, then 3: the buffer grows and is kept.
        ASSERT_EQ(writer->WriteSamples(bytes.data(), stride, 2), 0);
        ASSERT_EQ(writer->WriteSamples(bytes.data() + 2 * stride, stride, 3), 0);
        const auto fill8 = static_cast<std::uint32_t>(WordSample(format.type, layout.fill));
        ASSERT_EQ(words.words.size(), static_cast<std::size_t>(kWidth * kRows));
        int transparent = 0;
        for (int i = 0; i < kWidth * kRows; ++i) {
            EXPECT_EQ(words.words[i], PlainWord(bytes, format, i, fill8)) << "pixel " << i;
            transparent += (words.words[i] >> 24) == 0;
        }
        if (format.HasAlpha()) {
            EXPECT_GT(transparent, 0) << "no pixel of alpha 0 was tried";
        }
        EXPECT_EQ(writer->WriteBottomUp(nullptr, 0), 0);
        EXPECT_EQ(writer->Finish(), 0);
        EXPECT_EQ(words.bottomUp, 1);
        EXPECT_EQ(words.finished, 1);
    }
}

TEST(SamplesAsWords, GiveTheWordWritersError) {
    auto kept = std::make_unique<WordsKept>();
    kept->width = 4;
    kept->writeError = ENOSPC;
    int error = 0;
    std::unique_ptr<PictureWriter> writer = SamplesAsWords(std::move(kept), {3, SampleType::U8}, 4, 0, error);
    ASSERT_NE(writer, nullptr);
    const unsigned char row[12] = {};
    EXPECT_EQ(writer->WriteSamples(row, 12, 1), ENOSPC);
}

TEST(SamplesAsWords, TheFillAsWordsHoldIt) {
    EXPECT_EQ(WordSample(SampleType::U8, 17), 17);
    EXPECT_EQ(WordSample(SampleType::U16, 0), 0);
    EXPECT_EQ(WordSample(SampleType::U16, 65535), 255);
    EXPECT_EQ(WordSample(SampleType::U16, 32896), 128);
}

}  // namespace
}  // namespace orvane::codec
