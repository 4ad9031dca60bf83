// TiffLayoutOf: the page's bits, samples, sample format, photometric
// interpretation, planar configuration, corner and extra samples read once
// and judged for both roads.
#include "codec/tiff/TiffLayout.h"

#include "codec/tiff/TiffSampleFormat.h"

namespace orvane::codec {

namespace {
bool LogLuv(std::uint16_t photometric) { return photometric == PHOTOMETRIC_LOGLUV || photometric == PHOTOMETRIC_LOGL; }

// How libtiff's RGBA interface reads the page's extra samples, so that both
// roads agree: the first is alpha when tagged so; an untagged first one is
// taken for associated alpha beside three colours or more, as are four
// samples of RGB with no tag at all. Sets `premultiplied` and `straight`
// (tagged as unassociated); true when there is alpha.
bool AlphaOf(TIFF* tiff, std::uint16_t photometric, std::uint16_t samples, bool& premultiplied, bool& straight) {
    std::uint16_t count = 0;
    std::uint16_t* kinds = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) == 1 && count > 0 && kinds != nullptr) {
        premultiplied = kinds[0] == EXTRASAMPLE_ASSOCALPHA || (kinds[0] == EXTRASAMPLE_UNSPECIFIED && samples > 3);
        straight = kinds[0] == EXTRASAMPLE_UNASSALPHA;
        return premultiplied || straight;
    }
    premultiplied = photometric == PHOTOMETRIC_RGB && samples == 4;
    straight = false;
    return premultiplied;
}
}  // namespace

TiffLayout TiffLayoutOf(TIFF* tiff) {
    std::uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, orientation = 0, sampleFormat = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    const bool photometricTagged = TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 1;

    TiffLayout layout;
    layout.quantities = !(photometricTagged && LogLuv(photometric)) && sampleFormat != SAMPLEFORMAT_UINT &&
                        sampleFormat != SAMPLEFORMAT_VOID;
    layout.colourWords = !layout.quantities && bits <= 16;
    layout.fileSamples = samples;
    layout.separatePlanes = planar == PLANARCONFIG_SEPARATE;
    const bool alpha = AlphaOf(tiff, photometric, samples, layout.premultiplied, layout.straightAlpha);
    if (!alpha) layout.premultiplied = false;

    SampleType type = SampleType::U8;
    const bool grey =
        photometricTagged && (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE);
    const bool rgb = photometricTagged && photometric == PHOTOMETRIC_RGB;
    const int colours = grey ? 1 : 3;
    // Grey of either kind and RGB, of a type carried here, stored from the
    // top-left or the bottom-left corner; min-is-white only of unsigned
    // samples, whose scale turns round without loss.
    const bool samplesRoad = TiffSampleTypeOf(sampleFormat, bits, type) && (grey || rgb) && samples >= colours &&
                             (orientation == ORIENTATION_TOPLEFT || orientation == ORIENTATION_BOTLEFT) &&
                             (photometric != PHOTOMETRIC_MINISWHITE || !layout.quantities);
    if (samplesRoad) {
        layout.road = TiffRoad::Samples;
        layout.format = SampleFormat{colours + (alpha && samples > colours ? 1 : 0), type};
        layout.minIsWhite = photometric == PHOTOMETRIC_MINISWHITE;
        layout.bottomUp = orientation == ORIENTATION_BOTLEFT;
        if (!layout.format.HasAlpha()) layout.premultiplied = false;
        layout.grey16 = grey && bits == 16 && sampleFormat == SAMPLEFORMAT_UINT && (samples == 1 || samples == 2) &&
                        planar == PLANARCONFIG_CONTIG && orientation == ORIENTATION_TOPLEFT;
        return layout;
    }
    // Numbers, or unsigned samples wider than 16 bits: no colours to show.
    if (!layout.colourWords) return layout;  // NotAPicture
    layout.road = TiffRoad::Words;
    layout.format = SampleFormat{alpha ? 4 : 3, SampleType::U8};
    layout.minIsWhite = false;
    return layout;
}

}  // namespace orvane::codec
