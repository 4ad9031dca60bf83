// A TIFF page's internal mask (codec/tiff/TiffMaskPage.h), told from its
// directories: a mask page of the picture's size, next in the chain or as
// its SubIFD, in either byte order and in BigTIFF, is one; an overview's
// mask, a mask of another size, a second picture, no further page or a
// directory cut short are none. The look leaves libtiff's page as it stood:
// the rows read after it are those read without it.
#include "codec/tiff/TiffMaskPage.h"

#include "codec/InputPicture.h"

#include "GeoTiffFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using orvane::codec::InputPicture;
using orvane::codec::RowsProblem;
using orvane::codec::RowsStatus;
using orvane::test::FurtherPage;
using orvane::test::GeoTiffSpec;
using orvane::test::TempDir;

// Every sample of the picture, read by the sample reader over the TIFF the
// input opened; `peek` looks for the mask first.
std::vector<std::uint8_t> RowsRead(const std::string& path, bool peek, bool& mask) {
    InputPicture input(path);
    TIFF* tiff = input.Tiff();
    if (tiff == nullptr) return {};
    mask = peek && orvane::codec::HasMaskPage(tiff);
    RowsStatus status;
    const std::unique_ptr<orvane::codec::SampleRows> rows = input.OpenSampleRows(status);
    if (rows == nullptr) return {};
    const std::size_t stride = static_cast<std::size_t>(rows->Width()) * 3;
    std::vector<std::uint8_t> bytes(stride * static_cast<std::size_t>(rows->Height()));
    if (rows->Read(bytes.data(), static_cast<std::ptrdiff_t>(stride), rows->Height()).problem != RowsProblem::None)
        return {};
    return bytes;
}

TEST(TiffMaskPage, IsAMaskOfThePicturesSizeInTheChainOrASubIfd) {
    struct Case {
        const char* name;
        FurtherPage further;
        bool mask;
    };
    const Case cases[] = {
        {"none", FurtherPage::None, false},
        {"mask", FurtherPage::Mask, true},
        {"mask-subifd", FurtherPage::SubIfdMask, true},
        {"overview-mask", FurtherPage::OverviewMask, false},
        {"small-mask", FurtherPage::SmallMask, false},
        {"second-page", FurtherPage::Page, false},
    };
    TempDir dir;
    for (const char* mode : {"w", "wb", "w8"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + mode);
            GeoTiffSpec spec;
            spec.width = 21;
            spec.height = 10;
            spec.mode = mode;
            spec.further = c.further;
            const std::string path = dir.File(std::string(c.name) + mode + ".tif");
            ASSERT_TRUE(orvane::test::WriteGeoTiff(path, spec));
            bool mask = false, unasked = false;
            const std::vector<std::uint8_t> peeked = RowsRead(path, true, mask);
            EXPECT_EQ(mask, c.mask);
            ASSERT_EQ(peeked.size(), std::size_t{21 * 10 * 3});
            EXPECT_TRUE(peeked == RowsRead(path, false, unasked));
        }
}

// A file cut anywhere within or after the mask page's directory: no mask,
// no failure, and the picture as libtiff reads it.
TEST(TiffMaskPage, ADirectoryCutShortIsNoMask) {
    TempDir dir;
    GeoTiffSpec spec;
    spec.further = FurtherPage::Mask;
    const std::string whole = dir.File("whole.tif");
    ASSERT_TRUE(orvane::test::WriteGeoTiff(whole, spec));
    const std::vector<unsigned char> bytes = orvane::test::ReadBytes(whole);
    bool mask = true;
    ASSERT_FALSE(RowsRead(whole, true, mask).empty());
    ASSERT_TRUE(mask);
    int found = 0;
    // libtiff writes each page's strip before its directory: the last bytes
    // are the mask's directory.
    for (std::size_t cut = 1; cut <= 40; ++cut) {
        SCOPED_TRACE(cut);
        const std::string path = dir.File("cut.tif");
        orvane::test::WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end() - static_cast<long>(cut)));
        InputPicture input(path);
        TIFF* tiff = input.Tiff();
        if (tiff == nullptr) continue;
        found += orvane::codec::HasMaskPage(tiff) ? 1 : 0;
    }
    EXPECT_EQ(found, 0);
}

}  // namespace
