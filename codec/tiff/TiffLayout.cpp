// TiffLayoutOf: the page's bits, samples, sample format, photometric
// interpretation, planar configuration, corner and extra samples read and
// judged.
#include "codec/tiff/TiffLayout.h"

#include "codec/tiff/TiffSampleFormat.h"

namespace orvane::codec {

namespace {
bool LogLuv(std::uint16_t photometric) { return photometric == PHOTOMETRIC_LOGLUV || photometric == PHOTOMETRIC_LOGL; }

// How libtiff's RGBA interface reads the page's extra samples, so that both
// roads agree: the first is alpha when tagged so; an untagged first one is
// taken for associated alpha beside three colours or more, as are four
// samples of RGB with no tag at all. Sets `premultiplied`; true when there
// is alpha.
bool AlphaOf(TIFF* tiff, std::uint16_t photometric, std::uint16_t samples, bool& premultiplied) {
    std::uint16_t count = 0;
    std::uint16_t* kinds = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) == 1 && count > 0 && kinds != nullptr) {
        premultiplied = kinds[0] == EXTRASAMPLE_ASSOCALPHA || (kinds[0] == EXTRASAMPLE_UNSPECIFIED && samples > 3);
        return premultiplied || kinds[0] == EXTRASAMPLE_UNASSALPHA;
    }
    premultiplied = photometric == PHOTOMETRIC_RGB && samples == 4;
    return premultiplied;
}
}  // namespace

bool HoldsQuantities(TIFF* tiff) {
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT, photometric = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 1 && LogLuv(photometric)) return false;
    return sampleFormat != SAMPLEFORMAT_UINT && sampleFormat != SAMPLEFORMAT_VOID;
}

TiffLayout TiffLayoutOf(TIFF* tiff) {
    std::uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, orientation = 0, sampleFormat = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    const bool photometricTagged = TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
    const bool quantities = HoldsQuantities(tiff);

    TiffLayout layout;
    layout.fileSamples = samples;
    layout.separatePlanes = planar == PLANARCONFIG_SEPARATE;
    const bool alpha = AlphaOf(tiff, photometric, samples, layout.premultiplied);
    if (!alpha) layout.premultiplied = false;

    SampleType type = SampleType::U8;
    const bool grey = photometricTagged && (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE);
    const bool rgb = photometricTagged && photometric == PHOTOMETRIC_RGB;
    const int colours = grey ? 1 : 3;
    // Grey of either kind and RGB, of a type carried here, stored from the
    // top-left or the bottom-left corner; min-is-white only of unsigned
    // samples, whose scale turns round without loss.
    const bool samplesRoad = TiffSampleTypeOf(sampleFormat, bits, type) && (grey || rgb) && samples >= colours &&
                             (orientation == ORIENTATION_TOPLEFT || orientation == ORIENTATION_BOTLEFT) &&
                             (photometric != PHOTOMETRIC_MINISWHITE || !quantities);
    if (samplesRoad) {
        layout.road = TiffRoad::Samples;
        layout.format = SampleFormat{colours + (alpha && samples > colours ? 1 : 0), type};
        layout.minIsWhite = photometric == PHOTOMETRIC_MINISWHITE;
        layout.bottomUp = orientation == ORIENTATION_BOTLEFT;
        if (!layout.format.HasAlpha()) layout.premultiplied = false;
        return layout;
    }
    // Numbers, or unsigned samples wider than 16 bits: no colours to show.
    if (quantities || bits > 16) return layout;  // NotAPicture
    layout.road = TiffRoad::Words;
    layout.format = SampleFormat{alpha ? 4 : 3, SampleType::U8};
    layout.minIsWhite = false;
    return layout;
}

}  // namespace orvane::codec
