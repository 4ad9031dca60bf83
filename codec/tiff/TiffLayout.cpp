// TiffLayoutOf: the page's compression, bits, samples, sample format,
// photometric interpretation, planar configuration, tiles or strips,
// orientation and extra samples read once and judged for both roads.
#include "codec/tiff/TiffLayout.h"

#include "codec/tiff/TiffSampleFormat.h"

#include <cstdio>

namespace orvane::codec {

namespace {
bool LogLuv(std::uint16_t photometric) { return photometric == PHOTOMETRIC_LOGLUV || photometric == PHOTOMETRIC_LOGL; }

// The roles of the page's extra samples, as the file names them: a sample is
// alpha only where ExtraSamples says associated (1) or unassociated (2); one
// it leaves unspecified (0), or one beyond the photometric's colours with no
// ExtraSamples at all, is data (near infrared beside RGB, a second height).
// libtiff's RGBA interface takes an unspecified one for alpha; here the file's
// word decides, for both roads. `extra` is how many extra samples the tags
// name; `alphaAt` the index among them of the alpha (-1 for none), whether
// it is `premultiplied` (associated) or `straight`; `alphas` counts the
// samples tagged alpha.
void AlphaOf(TIFF* tiff, std::uint16_t& extra, int& alphaAt, int& alphas, bool& premultiplied, bool& straight) {
    std::uint16_t count = 0;
    std::uint16_t* kinds = nullptr;
    extra = 0;
    alphaAt = -1;
    alphas = 0;
    premultiplied = straight = false;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) != 1 || kinds == nullptr) return;
    extra = count;
    for (int i = 0; i < count; ++i) {
        if (kinds[i] != EXTRASAMPLE_ASSOCALPHA && kinds[i] != EXTRASAMPLE_UNASSALPHA) continue;
        if (alphas++ > 0) continue;
        alphaAt = i;
        premultiplied = kinds[i] == EXTRASAMPLE_ASSOCALPHA;
        straight = kinds[i] == EXTRASAMPLE_UNASSALPHA;
    }
}

// The page's kind of colour, as a refusal names it.
const char* PhotometricName(std::uint16_t photometric, bool tagged, TIFF* tiff) {
    if (!tagged) return "untagged colour";
    switch (photometric) {
        case PHOTOMETRIC_MINISWHITE: return "min-is-white grey";
        case PHOTOMETRIC_MINISBLACK: return "grey";
        case PHOTOMETRIC_RGB: return "RGB";
        case PHOTOMETRIC_PALETTE: return "palette";
        case PHOTOMETRIC_MASK: return "transparency mask";
        case PHOTOMETRIC_SEPARATED: {
            std::uint16_t inks = INKSET_CMYK;
            TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inks);
            return inks == INKSET_CMYK ? "CMYK" : "separated inks";
        }
        case PHOTOMETRIC_YCBCR: return "YCbCr";
        case PHOTOMETRIC_CIELAB: return "CIE L*a*b*";
        case PHOTOMETRIC_ICCLAB: return "ICC L*a*b*";
        case PHOTOMETRIC_ITULAB: return "ITU L*a*b*";
        case PHOTOMETRIC_CFA: return "colour filter array";
        case PHOTOMETRIC_LOGL: return "LogL";
        case PHOTOMETRIC_LOGLUV: return "LogLuv";
        default: return nullptr;
    }
}

const char* KindName(std::uint16_t sampleFormat) {
    switch (sampleFormat) {
        case SAMPLEFORMAT_UINT:
        case SAMPLEFORMAT_VOID: return "unsigned";
        case SAMPLEFORMAT_INT: return "signed";
        case SAMPLEFORMAT_IEEEFP: return "floating-point";
        default: return "complex";
    }
}

// What libtiff decodes the page's strips or tiles with: false, with the
// refusal's words in `holds`, when this libtiff is built without it (LERC
// on some systems) or knows no such coding.
bool CodingConfigured(TIFF* tiff, char (&holds)[64]) {
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (TIFFIsCODECConfigured(compression) == 1) return true;
    const TIFFCodec* codec = TIFFFindCODEC(compression);
    if (codec != nullptr && codec->name != nullptr)
        std::snprintf(holds, sizeof holds, "%s compression", codec->name);
    else
        std::snprintf(holds, sizeof holds, "compression %u", static_cast<unsigned>(compression));
    return false;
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
    layout.fileSamples = samples;
    layout.bits = bits;
    layout.separatePlanes = planar == PLANARCONFIG_SEPARATE;
    // libtiff takes only the eight corners and turns.
    layout.orientation =
        orientation >= ORIENTATION_TOPLEFT && orientation <= ORIENTATION_LEFTBOT ? orientation : ORIENTATION_TOPLEFT;
    layout.tiled = TIFFIsTiled(tiff) != 0;
    if (layout.tiled) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &layout.chunkWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &layout.chunkRows);
    } else {
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.chunkWidth);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &layout.chunkRows);
    }
    layout.quantities = !(photometricTagged && LogLuv(photometric)) && sampleFormat != SAMPLEFORMAT_UINT &&
                        sampleFormat != SAMPLEFORMAT_VOID;
    layout.colourWords = !layout.quantities && bits <= 16;
    std::uint16_t extra = 0;
    int alphaAt = -1, alphas = 0;
    AlphaOf(tiff, extra, alphaAt, alphas, layout.premultiplied, layout.straightAlpha);
    // A valid page coded in a way this libtiff cannot decode holds no picture
    // to read here, whatever its samples.
    if (!CodingConfigured(tiff, layout.holds)) {
        layout.colourWords = false;
        return layout;  // NotAPicture
    }
    // Bands past what a pixel holds here, or two alphas, of which the slide
    // would know no one to weigh the others by.
    if (samples > kMostBands || alphas > 1) {
        layout.colourWords = false;
        if (alphas > 1)
            std::snprintf(layout.holds, sizeof layout.holds, "%d alpha samples a pixel", alphas);
        else
            std::snprintf(layout.holds, sizeof layout.holds, "%u samples a pixel (at most %d are read)",
                          static_cast<unsigned>(samples), kMostBands);
        return layout;  // NotAPicture
    }

    // With no photometric interpretation, the guess libtiff's RGBA interface
    // makes: grey for one colour sample, RGB for three.
    const int colourSamples = samples - (extra < samples ? extra : 0);
    const bool greyGuess = !photometricTagged && colourSamples == 1,
               rgbGuess = !photometricTagged && colourSamples == 3;
    const bool grey = greyGuess || (photometricTagged &&
                                    (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE));
    const bool rgb = rgbGuess || (photometricTagged && photometric == PHOTOMETRIC_RGB);
    const int colours = grey ? 1 : 3;
    // Unsigned samples of 1, 2 or 4 bits are read as 8-bit ones.
    const bool unsignedKind = sampleFormat == SAMPLEFORMAT_UINT || sampleFormat == SAMPLEFORMAT_VOID;
    const bool packed = unsignedKind && (bits == 1 || bits == 2 || bits == 4);
    SampleType type = SampleType::U8;
    const bool carried = packed || TiffSampleTypeOf(sampleFormat, bits, type);
    // Grey of either kind and RGB, of a type carried here, from any corner;
    // min-is-white only of unsigned samples, whose scale turns round without
    // loss.
    if ((grey || rgb) && samples >= colours) {
        if (carried && (photometric != PHOTOMETRIC_MINISWHITE || !layout.quantities)) {
            layout.road = TiffRoad::Samples;
            // Every band the file holds, in its order: the colours, then its
            // extra samples, each the role its tag names.
            const int alphaBand = alphaAt >= 0 && colours + alphaAt < samples ? colours + alphaAt : -1;
            layout.format = SampleFormat::Bands(colours, samples, alphaBand, type);
            layout.minIsWhite = photometricTagged && photometric == PHOTOMETRIC_MINISWHITE;
            if (!layout.format.HasAlpha()) layout.premultiplied = layout.straightAlpha = false;
            // The colour words show the colours and the alpha.
            layout.hiddenBands = layout.format.DataBands();
            // Heights or counts, not colours, to the colour-word road.
            if (!layout.colourWords)
                std::snprintf(layout.holds, sizeof layout.holds, "%u-bit %s samples", static_cast<unsigned>(bits),
                              KindName(sampleFormat));
            return layout;
        }
        // Samples of a size or kind no reader here takes: no colours either.
        layout.colourWords = false;
        std::snprintf(layout.holds, sizeof layout.holds, "%u-bit %s samples", static_cast<unsigned>(bits),
                      KindName(sampleFormat));
        return layout;  // NotAPicture
    }
    const char* name = PhotometricName(photometric, photometricTagged, tiff);
    if (name != nullptr)
        std::snprintf(layout.holds, sizeof layout.holds, "%u-bit %s%s", static_cast<unsigned>(bits), name,
                      layout.separatePlanes ? " in separate planes" : "");
    else
        std::snprintf(layout.holds, sizeof layout.holds, "photometric interpretation %u",
                      static_cast<unsigned>(photometric));
    // Numbers, or samples wider than 16 bits: no colours to show.
    if (!layout.colourWords) {
        std::snprintf(layout.holds, sizeof layout.holds, "%u-bit %s samples", static_cast<unsigned>(bits),
                      KindName(sampleFormat));
        return layout;  // NotAPicture
    }
    // A palette of more than 8 bits, which the RGBA interface does not take:
    // 16-bit indices, one a pixel, read here; others are no picture.
    if (photometricTagged && photometric == PHOTOMETRIC_PALETTE && bits > 8) {
        if (bits != 16 || samples != 1) {
            layout.colourWords = false;
            return layout;  // NotAPicture
        }
        layout.road = TiffRoad::Samples;
        layout.palette = true;
        layout.format = SampleFormat{3, SampleType::U8};
        layout.premultiplied = layout.straightAlpha = false;
        return layout;
    }
    layout.road = TiffRoad::Words;
    // The RGBA interface takes the first extra sample alone for alpha: alpha
    // tagged so there is shown, any other extra sample is left out of the
    // words.
    const bool wordsAlpha = alphaAt == 0 && extra < samples;
    if (!wordsAlpha) layout.premultiplied = layout.straightAlpha = false;
    layout.format = SampleFormat{wordsAlpha ? 4 : 3, SampleType::U8};
    layout.hiddenBands = extra < samples ? extra - (wordsAlpha ? 1 : 0) : 0;
    layout.minIsWhite = false;
    return layout;
}

}  // namespace orvane::codec
