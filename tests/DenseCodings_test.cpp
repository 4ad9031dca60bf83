// Files as dense as their coding goes, made here with libtiff and libjpeg,
// read whole by the batch command's row readers and by the dialog's
// decoder; and headers claiming more than their coding could pack into the
// file, refused at once by both.
#include "codec/InputPicture.h"
#include "codec/SampleRows.h"
#include "platform/ole/PictureDecoder.h"

#include "DamagedPictures.h"
#include "DecodedPictures.h"
#include "DenseFiles.h"
#include "RowReaderTesting.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using orvane::codec::RowsProblem;
using orvane::codec::RowsStatus;
using orvane::test::Bytes;
using orvane::test::Named;
using orvane::test::TempDir;
using orvane::test::TiffCoding;

constexpr int kWidth = 8192, kHeight = 2048;
// Strips of this many rows, so that the row readers read them a band at a time.
constexpr int kRowsPerStrip = 512;

struct DenseCase {
    const char* name;
    Bytes (*make)();
    std::uint32_t colour;  // every pixel's
    int tolerance;
    // Stored as one strip (libtiff writes JBIG so only): the row readers may
    // leave it to be read whole.
    bool mayBeWhole = false;
};
void PrintTo(const DenseCase& c, std::ostream* out) { *out << c.name; }

constexpr TiffCoding kNone{COMPRESSION_NONE, 1, 1}, kPackBits{COMPRESSION_PACKBITS, 1, 1}, kLzw{COMPRESSION_LZW, 1, 1},
    kDeflate{COMPRESSION_ADOBE_DEFLATE, 1, 1}, kZstd{COMPRESSION_ZSTD, 1, 1}, kLzma{COMPRESSION_LZMA, 1, 1},
    kWebP{COMPRESSION_WEBP, 8, 3}, kFaxRuns{COMPRESSION_CCITTRLE, 1, 1}, kGroup3{COMPRESSION_CCITTFAX3, 1, 1},
    kGroup4{COMPRESSION_CCITTFAX4, 1, 1}, kJbig{COMPRESSION_JBIG, 1, 1}, kZstdGrey{COMPRESSION_ZSTD, 8, 1};

template <const TiffCoding& kCoding, int kStripRows = kRowsPerStrip>
Bytes Dense() {
    return orvane::test::DenseTiff(kCoding, kWidth, kHeight, kStripRows);
}

constexpr std::uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kGrey = 0xFF808080;

// The pixels a byte of the file.
double Density(const Bytes& file) { return double(kWidth) * kHeight / double(file.size()); }

// Every row through the batch command's reader of colour words, and of
// samples, against the colour each pixel must have; or, where `mayBeWhole`,
// left to the whole-picture decoder.
::testing::AssertionResult RowsAre(const std::string& path, std::uint32_t colour, int tolerance, bool mayBeWhole) {
    RowsStatus status;
    const std::unique_ptr<orvane::codec::PictureRows> rows = orvane::codec::OpenPictureRows(path.c_str(), status);
    if (rows == nullptr && mayBeWhole && status.problem == RowsProblem::Whole) return ::testing::AssertionSuccess();
    if (rows == nullptr) return ::testing::AssertionFailure() << "no rows: " << Named(status.problem);
    if (rows->Width() != kWidth || rows->Height() != kHeight)
        return ::testing::AssertionFailure() << "size " << rows->Width() << " x " << rows->Height();
    std::vector<std::uint32_t> band(static_cast<std::size_t>(kWidth) * 256);
    for (int y = 0; y < kHeight; y += 256) {
        const RowsStatus read = rows->Read(band.data(), kWidth, 256);
        if (read.problem != RowsProblem::None)
            return ::testing::AssertionFailure() << "row " << y << ": " << Named(read.problem);
        for (std::size_t i = 0; i < band.size(); ++i)
            if (!orvane::test::Near(band[i], colour, tolerance))
                return ::testing::AssertionFailure()
                       << "pixel " << i << " of the band at row " << y << ": " << orvane::test::Hex(band[i]);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SamplesRead(const std::string& path, bool mayBeWhole) {
    RowsStatus status;
    const std::unique_ptr<orvane::codec::SampleRows> rows = orvane::codec::OpenSampleRows(path.c_str(), status);
    if (rows == nullptr && mayBeWhole && status.problem == RowsProblem::Whole) return ::testing::AssertionSuccess();
    if (rows == nullptr) return ::testing::AssertionFailure() << "no samples: " << Named(status.problem);
    const std::size_t rowBytes = static_cast<std::size_t>(rows->Format().RowBytes(kWidth));
    std::vector<unsigned char> band(rowBytes * 256);
    for (int y = 0; y < kHeight; y += 256) {
        const RowsStatus read = rows->Read(band.data(), static_cast<std::ptrdiff_t>(rowBytes), 256);
        if (read.problem != RowsProblem::None)
            return ::testing::AssertionFailure() << "row " << y << ": " << Named(read.problem);
    }
    return ::testing::AssertionSuccess();
}

class DenseFile : public ::testing::TestWithParam<DenseCase> {};

TEST_P(DenseFile, IsReadWholeByTheRowReadersAndTheDialogsDecoder) {
    const Bytes file = GetParam().make();
    RecordProperty("pixels_a_byte", std::to_string(static_cast<long>(Density(file))));
    TempDir folder;
    const std::string path = folder.File("dense");
    orvane::test::WriteBytes(path, file);
    EXPECT_TRUE(RowsAre(path, GetParam().colour, GetParam().tolerance, GetParam().mayBeWhole));
    EXPECT_TRUE(SamplesRead(path, GetParam().mayBeWhole));
    EXPECT_TRUE(orvane::test::DecodesTo(
        file, kWidth, kHeight, [&](int, int) { return GetParam().colour; }, GetParam().tolerance));
}

// Each coding's densest file, of 1-bit white where the coding takes it; those
// from ZSTD on are denser than deflate can be.
INSTANTIATE_TEST_SUITE_P(
    EachCoding, DenseFile,
    ::testing::Values(DenseCase{"none", Dense<kNone>, kWhite, 0}, DenseCase{"packbits", Dense<kPackBits>, kWhite, 0},
                      DenseCase{"lzw", Dense<kLzw>, kWhite, 0}, DenseCase{"deflate", Dense<kDeflate>, kWhite, 0},
                      DenseCase{"fax_runs", Dense<kFaxRuns>, kWhite, 0}, DenseCase{"zstd", Dense<kZstd>, kWhite, 0},
                      DenseCase{"zstd_grey", Dense<kZstdGrey>, kWhite, 0}, DenseCase{"lzma", Dense<kLzma>, kWhite, 0},
                      DenseCase{"webp_lossless", Dense<kWebP>, kBlack, 0},
                      DenseCase{"group3_2d", Dense<kGroup3>, kWhite, 0}, DenseCase{"group4", Dense<kGroup4>, kWhite, 0},
                      DenseCase{"jbig", Dense<kJbig, kHeight>, kWhite, 0, true},
                      DenseCase{"arithmetic_jpeg",
                                [] { return orvane::test::ArithmeticGreyJpeg(kWidth, kHeight, false); }, kGrey, 1}),
    [](const ::testing::TestParamInfo<DenseCase>& info) { return std::string(info.param.name); });

// A progressive arithmetic-coded JPEG is read whole (its rows come only once
// every scan is in), by the dialog's decoder.
TEST(DenseFile, AProgressiveArithmeticJpegIsDecodedWhole) {
    const Bytes file = orvane::test::ArithmeticGreyJpeg(kWidth, kHeight, true);
    EXPECT_GT(Density(file), 8 * 1032) << "no denser than deflate";
    EXPECT_TRUE(orvane::test::DecodesTo(
        file, kWidth, kHeight, [](int, int) { return kGrey; }, 1));
}

struct ClaimCase {
    const char* name;
    TiffCoding coding;
    std::uint32_t width, height;
};
void PrintTo(const ClaimCase& c, std::ostream* out) { *out << c.name; }

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A time limit, ten times longer in a build with the sanitizers, which runs
// this much slower.
double Seconds(double limit) {
#if defined(__SANITIZE_ADDRESS__)
    return 10 * limit;
#else
    return limit;
#endif
}

class ClaimBeyondTheCoding : public ::testing::TestWithParam<ClaimCase> {};

// 400,000,000 pixels (or, for the codings that bound rows only, 400,000 rows)
// in a strip of a few bytes: more than the coding packs into the file, so
// refused as damaged before anything is decoded or set aside, at once.
TEST_P(ClaimBeyondTheCoding, IsRefusedAsDamagedAtOnce) {
    const ClaimCase& c = GetParam();
    const Bytes file = orvane::test::TiffClaiming(c.coding, c.width, c.height, Bytes(64, 0));
    TempDir folder;
    const std::string path = folder.File("claim.tif");
    orvane::test::WriteBytes(path, file);
    const auto start = std::chrono::steady_clock::now();
    RowsStatus status;
    EXPECT_EQ(orvane::codec::OpenPictureRows(path.c_str(), status), nullptr);
    EXPECT_STREQ(Named(status.problem), "damaged");
    EXPECT_EQ(orvane::codec::OpenSampleRows(path.c_str(), status), nullptr);
    EXPECT_STREQ(Named(status.problem), "damaged");
    HRESULT result = S_OK;
    EXPECT_EQ(DecodePicture(file.data(), file.size(), &result), nullptr);
    EXPECT_LT(SecondsSince(start), Seconds(0.5));
}

INSTANTIATE_TEST_SUITE_P(
    EachBoundedCoding, ClaimBeyondTheCoding,
    ::testing::Values(ClaimCase{"none", kNone, 20000, 20000}, ClaimCase{"packbits", kPackBits, 20000, 20000},
                      ClaimCase{"lzw", kLzw, 20000, 20000}, ClaimCase{"deflate", kDeflate, 20000, 20000},
                      ClaimCase{"fax_runs", kFaxRuns, 20000, 20000}, ClaimCase{"zstd", kZstd, 20000, 20000},
                      ClaimCase{"lzma", kLzma, 20000, 20000}, ClaimCase{"webp", kWebP, 20000, 20000},
                      ClaimCase{"group3_rows", kGroup3, 1000, 400000}, ClaimCase{"group4_rows", kGroup4, 1000, 400000}),
    [](const ::testing::TestParamInfo<ClaimCase>& info) { return std::string(info.param.name); });

// The codings whose data bounds no size (JBIG's and JPEG's arithmetic coding)
// are judged by their data: a small picture's data under a large claim is
// refused as damaged by both roads, quickly: JBIG's by its stream's header,
// which gives another size (smaller than the page's, or 100,000,000 rows where
// the page claims 64), JPEG's once its data ends.
TEST(ClaimBeyondTheData, OfAnArithmeticCodingIsRefusedAsDamagedQuickly) {
    const Bytes jbigStrip = orvane::test::FirstStripOf(orvane::test::DenseTiff(kJbig, 64, 64, 64));
    const Bytes jbig = orvane::test::TiffClaiming(kJbig, kWidth, kHeight, jbigStrip);
    const Bytes jbigStream =
        orvane::test::TiffClaiming(kJbig, 64, 64, orvane::test::JbigStripClaiming(jbigStrip, 64, 100000000));
    const Bytes jpeg = orvane::test::JpegWithFrameSize(orvane::test::ArithmeticJpegWithAFlippedByte(), 8192, 8192);
    for (const Bytes* file : {&jbig, &jbigStream, &jpeg}) {
        TempDir folder;
        const std::string path = folder.File("claim");
        orvane::test::WriteBytes(path, *file);
        const auto start = std::chrono::steady_clock::now();
        RowsStatus status;
        const std::unique_ptr<orvane::codec::PictureRows> rows = orvane::codec::OpenPictureRows(path.c_str(), status);
        if (rows != nullptr) {
            std::vector<std::uint32_t> band(static_cast<std::size_t>(rows->Width()) * 16);
            for (int y = 0; y < rows->Height() && status.problem == RowsProblem::None; y += 16)
                status = rows->Read(band.data(), rows->Width(), std::min(16, rows->Height() - y));
        }
        EXPECT_STREQ(Named(status.problem), "damaged");
        HRESULT result = S_OK;
        EXPECT_EQ(DecodePicture(file->data(), file->size(), &result), nullptr);
        EXPECT_LT(SecondsSince(start), Seconds(1.0));
    }
}

// A fax-coded strip bounds its rows, not their width: 13,000 rows of 40,000
// pixels claimed, of which the data (padded to the bound) holds 64. The
// dialog's decoder stops after the piece of rows where the data ends rather
// than colour all 520,000,000 pixels first (which takes seconds).
TEST(ClaimBeyondTheData, OfAWideFaxStripStopsWhereTheDataEnds) {
    Bytes strip = orvane::test::FirstStripOf(orvane::test::DenseTiff(kGroup4, 40000, 64, 64));
    strip.resize(strip.size() + 900, 0);
    const Bytes file = orvane::test::TiffClaiming(kGroup4, 40000, 13000, strip);
    const auto start = std::chrono::steady_clock::now();
    HRESULT result = S_OK;
    EXPECT_EQ(DecodePicture(file.data(), file.size(), &result), nullptr);
    EXPECT_LT(SecondsSince(start), Seconds(0.75));
}

}  // namespace
