// The table of sample types against what each row's size means, what the
// file formats hold, and what our writers and readers make of each type: a
// new row with a wrong range, a name or a storage that is not its own fails
// here rather than as a wrong picture.
#include "base/SampleTypes.h"

#include "base/SampleFormat.h"
#include "codec/OutputFormats.h"
#include "codec/PictureFile.h"
#include "codec/SampleRows.h"
#include "codec/tiff/TiffSampleFormat.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using orvane::FactsOf;
using orvane::kSampleTypes;
using orvane::SampleFormat;
using orvane::SampleKind;
using orvane::SampleType;
using orvane::SampleTypeFacts;
namespace codec = orvane::codec;

TEST(SampleTypes, RangeIsWhatTheBitsHold) {
    for (const SampleTypeFacts& facts : kSampleTypes) {
        SCOPED_TRACE(facts.name);
        EXPECT_EQ(&FactsOf(facts.type), &facts);
        const double values = std::ldexp(1.0, facts.Bits());  // 2^bits
        switch (facts.kind) {
            case SampleKind::Unsigned:
                EXPECT_EQ(facts.lowest, 0.0);
                EXPECT_EQ(facts.highest, values - 1);
                break;
            case SampleKind::Signed:
                EXPECT_EQ(facts.lowest, -values / 2);
                EXPECT_EQ(facts.highest, values / 2 - 1);
                break;
            case SampleKind::Float:
                ASSERT_TRUE(facts.bytes == 4 || facts.bytes == 8);
                EXPECT_EQ(facts.highest, facts.bytes == 4 ? double(std::numeric_limits<float>::max())
                                                          : std::numeric_limits<double>::max());
                EXPECT_EQ(facts.lowest, -facts.highest);
                break;
        }
    }
}

// Each type's C++ type holds what its row says: its size, kind and range.
TEST(SampleTypes, EachTypesCppTypeIsItsRow) {
    for (const SampleTypeFacts& facts : kSampleTypes) {
        SCOPED_TRACE(facts.name);
        WithSampleType(facts.type, [&](auto zero) {
            using T = decltype(zero);
            EXPECT_EQ(sizeof(T), std::size_t(facts.bytes));
            EXPECT_EQ(std::numeric_limits<T>::is_integer, facts.kind != SampleKind::Float);
            EXPECT_EQ(std::numeric_limits<T>::is_signed, facts.kind != SampleKind::Unsigned);
            EXPECT_EQ(double(std::numeric_limits<T>::max()), facts.highest);
        });
    }
}

// The lowest value of an integer type, NaN for float; the slide keeps it as it is.
TEST(SampleTypes, DefaultFillIsTheLowestValueOrNaN) {
    for (const SampleTypeFacts& facts : kSampleTypes) {
        SCOPED_TRACE(facts.name);
        if (facts.kind == SampleKind::Float)
            EXPECT_TRUE(std::isnan(facts.defaultFill));
        else
            EXPECT_EQ(facts.defaultFill, facts.lowest);
    }
}

// Each name says the type's bits, and no two types share a name.
TEST(SampleTypes, NamesSayTheBitsAndDiffer) {
    std::set<std::string> names;
    for (const SampleTypeFacts& facts : kSampleTypes) {
        const std::string name = facts.name;
        EXPECT_NE(name.find(std::to_string(facts.Bits()) + "-bit"), std::string::npos) << name;
        EXPECT_EQ(name.find("signed") != std::string::npos, facts.kind == SampleKind::Signed) << name;
        EXPECT_EQ(name.find("float") != std::string::npos, facts.kind == SampleKind::Float) << name;
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(orvane::Described(SampleFormat{1, facts.type}), name + " grey");
    }
}

// PNG stores unsigned samples of 8 or 16 bits (and fewer, which are read as
// 8); TIFF's predictor is the horizontal one for integers, the
// floating-point one for floats.
TEST(SampleTypes, StorageIsTheFormatsOwn) {
    for (const SampleTypeFacts& facts : kSampleTypes) {
        SCOPED_TRACE(facts.name);
        EXPECT_EQ(facts.png, facts.kind == SampleKind::Unsigned && (facts.Bits() == 8 || facts.Bits() == 16));
        EXPECT_EQ(facts.tiffPredictor, facts.kind == SampleKind::Float ? 3 : 2);
        const auto bits = static_cast<std::uint16_t>(facts.Bits());
        SampleType read = facts.type == SampleType::U8 ? SampleType::U16 : SampleType::U8;
        ASSERT_TRUE(codec::TiffSampleTypeOf(codec::TiffSampleFormatOf(facts.type), bits, read));
        EXPECT_EQ(read, facts.type);
        if (facts.kind == SampleKind::Unsigned) {
            // "Void", the samples of old files that name no format, are unsigned.
            read = facts.type == SampleType::U8 ? SampleType::U16 : SampleType::U8;
            ASSERT_TRUE(codec::TiffSampleTypeOf(SAMPLEFORMAT_VOID, bits, read));
            EXPECT_EQ(read, facts.type);
        }
    }
}

// Every type a format keeps is read back as that type by our own readers,
// from the file our writer made of it.
TEST(SampleTypes, OurReadersReadWhatOurWritersWrite) {
    orvane::test::TempDir dir;
    constexpr int kWidth = 3, kHeight = 2;
    for (const SampleTypeFacts& facts : kSampleTypes)
        for (const codec::OutputFormat format : {codec::OutputFormat::Png, codec::OutputFormat::Tiff}) {
            const SampleFormat samples{1, facts.type};
            const bool taken = codec::OutputSamplesProblem(format, samples).empty();
            SCOPED_TRACE(std::string(facts.name) + (format == codec::OutputFormat::Png ? " PNG" : " TIFF"));
            if (!taken) continue;
            const std::string path = dir.File(format == codec::OutputFormat::Png ? "samples.png" : "samples.tif");
            codec::WriterSettings settings;
            settings.format = format;
            settings.samples = samples;
            int error = 0;
            std::unique_ptr<codec::PictureWriter> writer =
                codec::OpenPictureFile(path.c_str(), kWidth, kHeight, settings, error);
            ASSERT_NE(writer, nullptr) << error;
            const std::vector<unsigned char> rows(samples.RowBytes(kWidth) * kHeight);
            ASSERT_EQ(writer->WriteSamples(rows.data(), static_cast<std::ptrdiff_t>(samples.RowBytes(kWidth)), kHeight),
                      0);
            ASSERT_EQ(writer->Finish(), 0);
            writer.reset();
            codec::RowsStatus status;
            const std::unique_ptr<codec::SampleRows> read = codec::OpenSampleRows(path.c_str(), status);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->Format(), samples);
        }
}

}  // namespace
