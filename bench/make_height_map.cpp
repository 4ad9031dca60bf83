// make_height_map: makes the whole-process benchmark's height maps, pictures
// of one grey channel at more than 8 bits: a 16-bit PNG and a 32-bit float
// TIFF (deflated, floating-point predictor, in strips), written straight with
// libpng and libtiff. The terrain is deterministic and smooth as real
// elevation is: a few long waves for continents and ocean basins, value noise
// over many octaves for mountains and valleys down to a few pixels, so each
// row differs a little from the one above and the files compress as a real
// elevation model does rather than to nothing.
//
// The TIFF holds metres, below zero under the sea; the PNG holds the same
// heights in quarter metres from 8192 m below the sea (0) to 8192 m above
// (65535), as a 16-bit height map must hold the sea floor too.
//
// Usage: make_height_map W H OUTPUT.png|OUTPUT.tif
#include "SideArgument.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>
#include <tiffio.h>

namespace {

constexpr long kLargestSide = 65535;
constexpr double kPi = 3.14159265358979323846;

// Octaves of value noise: lattice cells of 2^kFirstShift pixels down to
// 2^kLastShift, each octave's amplitude kPersistence of the one before.
constexpr int kFirstShift = 12;  // 4096 pixels
constexpr int kLastShift = 2;    // 4 pixels
constexpr int kOctaves = kFirstShift - kLastShift + 1;
constexpr double kPersistence = 0.55;

// Heights in metres: the deepest sea floor and the highest peak the shaping reaches.
constexpr double kSeaDepth = 6500;
constexpr double kPeakHeight = 5500;
// The PNG's steps: quarter metres from -8192 m.
constexpr double kPngStepsPerMetre = 4;
constexpr double kPngLowest = -8192;

// libdeflate's (or zlib's) fastest level in both files: the maps are made
// for every benchmark run, in seconds.
constexpr int kDeflateLevel = 1;
// About 256 KiB of float samples a TIFF strip at 16384 pixels a row.
constexpr std::uint32_t kTiffStripBytes = 256 * 1024;

// A well-mixed 32-bit number from a lattice point: the same map every run.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t octave) {
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u ^ (octave + 1) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// A lattice point's value, from -1 to 1.
double LatticeValue(std::uint32_t x, std::uint32_t y, std::uint32_t octave) {
    return static_cast<double>(Hash(x, y, octave) >> 8) / double(1 << 23) - 1.0;
}

// The smooth step 3t^2 - 2t^3: value noise without creases along the cells.
double Smooth(double t) { return t * t * (3.0 - 2.0 * t); }

// One octave of value noise over the whole width: its lattice, which wraps
// round from the right edge to the left as a map's edges meet, and each
// column's cell and weight, worked out once.
struct Octave {
    int shift = 0;
    std::uint32_t columns = 0;  // lattice columns; the last cell wraps to the first
    double amplitude = 0;
    std::vector<double> weightOfColumn;  // the smooth step across the cell, per pixel column
    std::vector<double> row;             // the lattice blended down to the current pixel row
};

class Terrain {
public:
    Terrain(long width, long height) : m_width(width), m_height(height) {
        double amplitude = 1.0;
        double total = 0;
        for (int i = 0; i < kOctaves; ++i) {
            Octave octave;
            octave.shift = kFirstShift - i;
            const long cell = 1L << octave.shift;
            octave.columns = static_cast<std::uint32_t>(std::max(1L, (width + cell - 1) / cell));
            octave.amplitude = amplitude;
            octave.weightOfColumn.resize(static_cast<std::size_t>(cell));
            for (long x = 0; x < cell; ++x)
                octave.weightOfColumn[static_cast<std::size_t>(x)] = Smooth(static_cast<double>(x) / cell);
            octave.row.resize(octave.columns + 1);
            total += amplitude;
            amplitude *= kPersistence;
            m_octaves.push_back(std::move(octave));
        }
        for (Octave& octave : m_octaves) octave.amplitude /= total;
        // The continents' long waves: one table for the columns and one for
        // the rows, multiplied pixel by pixel.
        m_waveOfColumn.resize(static_cast<std::size_t>(width));
        for (long x = 0; x < width; ++x) {
            const double longitude = 2 * kPi * (static_cast<double>(x) + 0.5) / static_cast<double>(width);
            m_waveOfColumn[static_cast<std::size_t>(x)] =
                std::sin(2 * longitude + 0.7) + 0.6 * std::sin(3 * longitude + 2.1);
        }
        m_waveOfRow.resize(static_cast<std::size_t>(height));
        m_polarOfRow.resize(static_cast<std::size_t>(height));
        for (long y = 0; y < height; ++y) {
            const double latitude = kPi * ((static_cast<double>(y) + 0.5) / static_cast<double>(height) - 0.5);
            m_waveOfRow[static_cast<std::size_t>(y)] = std::cos(latitude) * (0.8 + 0.4 * std::sin(2 * latitude + 0.4));
            // Land rises toward the south pole, as on the Earth.
            m_polarOfRow[static_cast<std::size_t>(y)] = std::max(0.0, -std::sin(latitude) - 0.85) * 4.0;
        }
    }

    // Row `y`'s heights in metres.
    void Row(long y, std::vector<double>& metres) {
        metres.assign(static_cast<std::size_t>(m_width), 0.0);
        for (std::size_t i = 0; i < m_octaves.size(); ++i) {
            Octave& octave = m_octaves[i];
            const long cell = 1L << octave.shift;
            const auto latticeRow = static_cast<std::uint32_t>(y >> octave.shift);
            const double down = Smooth(static_cast<double>(y & (cell - 1)) / cell);
            // The lattice blended down to this row, with the first column
            // again at the end for the wrap.
            for (std::uint32_t column = 0; column <= octave.columns; ++column) {
                const std::uint32_t wrapped = column % octave.columns;
                const double upper = LatticeValue(wrapped, latticeRow, static_cast<std::uint32_t>(i));
                const double lower = LatticeValue(wrapped, latticeRow + 1, static_cast<std::uint32_t>(i));
                octave.row[column] = octave.amplitude * (upper + (lower - upper) * down);
            }
            // Cell by cell, so that the inner loop runs over contiguous
            // pixels and weights, which the compiler turns into vector code.
            const double* weights = octave.weightOfColumn.data();
            double* out = metres.data();
            for (long start = 0, column = 0; start < m_width; start += cell, ++column) {
                const double left = octave.row[static_cast<std::size_t>(column)];
                const double rise = octave.row[static_cast<std::size_t>(column) + 1] - left;
                const long end = std::min(cell, m_width - start);
                for (long k = 0; k < end; ++k) out[start + k] += left + rise * weights[k];
            }
        }
        const double wave = m_waveOfRow[static_cast<std::size_t>(y)];
        const double polar = m_polarOfRow[static_cast<std::size_t>(y)];
        for (long x = 0; x < m_width; ++x) {
            double& h = metres[static_cast<std::size_t>(x)];
            // From -1..1 noise and the waves to a level whose zero is the
            // coast: about a third of the map above it.
            const double level = 1.6 * h + 0.25 * wave * m_waveOfColumn[static_cast<std::size_t>(x)] + polar - 0.12;
            if (level >= 0) {
                // Lowlands wide and peaks few: the height grows faster than the level.
                const double t = std::min(level, 1.0);
                h = kPeakHeight * t * t * (0.4 + 0.6 * t);
            } else {
                // A shelf near the coast, then the deep floor.
                const double t = std::min(-level, 1.0);
                h = -kSeaDepth * (t < 0.05 ? t * 2.0 : 0.1 + 0.9 * std::sqrt((t - 0.05) / 0.95));
            }
        }
    }

private:
    long m_width;
    long m_height;
    std::vector<Octave> m_octaves;
    std::vector<double> m_waveOfColumn;
    std::vector<double> m_waveOfRow;
    std::vector<double> m_polarOfRow;
};

// --- PNG ----------------------------------------------------------------

struct PngError {
    std::jmp_buf jump;
    std::string message;
};

void PngFail(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    error->message = message;
    std::longjmp(error->jump, 1);
}

void PngWarn(png_structp, png_const_charp) {}

std::uint16_t PngSample(double metres) {
    const double steps = std::round((metres - kPngLowest) * kPngStepsPerMetre);
    return static_cast<std::uint16_t>(std::clamp(steps, 0.0, 65535.0));
}

bool WritePng(Terrain& terrain, long width, long height, std::FILE* file, std::string& problem) {
    PngError error;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, PngFail, PngWarn);
    if (png == nullptr) {
        problem = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Made before the jump can come back here: nothing below changes them.
    std::vector<double> metres(static_cast<std::size_t>(width));
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 2);
    if (info == nullptr || setjmp(error.jump)) {
        problem = info == nullptr ? "out of memory" : error.message;
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 16, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // One filter, the one smooth heights suit, rather than trying all five a row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, kDeflateLevel);
    png_write_info(png, info);
    for (long y = 0; y < height; ++y) {
        terrain.Row(y, metres);
        for (long x = 0; x < width; ++x) {
            const std::uint16_t sample = PngSample(metres[static_cast<std::size_t>(x)]);
            row[static_cast<std::size_t>(x) * 2] = static_cast<png_byte>(sample >> 8);  // big-endian, as PNG stores it
            row[static_cast<std::size_t>(x) * 2 + 1] = static_cast<png_byte>(sample);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// --- TIFF ---------------------------------------------------------------

std::string g_tiffProblem;

void TiffFail(const char* module, const char* format, va_list arguments) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    if (g_tiffProblem.empty()) g_tiffProblem = std::string(module != nullptr ? module : "libtiff") + ": " + text;
}

void TiffWarn(const char*, const char*, va_list) {}

bool WriteTiff(Terrain& terrain, long width, long height, const char* path, std::string& problem) {
    TIFFSetErrorHandler(TiffFail);
    TIFFSetWarningHandler(TiffWarn);
    TIFF* tiff = TIFFOpen(path, "w");
    if (tiff == nullptr) {
        problem = g_tiffProblem.empty() ? "cannot create it" : g_tiffProblem;
        return false;
    }
    const auto rowsPerStrip =
        std::max<std::uint32_t>(1, kTiffStripBytes / static_cast<std::uint32_t>(width * sizeof(float)));
    bool written = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width)) &&
                   TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height)) &&
                   TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 32) &&
                   TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP) &&
                   TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK) &&
                   TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
                   TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE) &&
                   TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_FLOATINGPOINT) &&
                   TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, kDeflateLevel) &&
                   TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    // Whole strips at a time: libtiff deflates a strip handed over whole with
    // libdeflate, several times faster than zlib's stream row by row.
    std::vector<double> metres;
    std::vector<float> strip(static_cast<std::size_t>(width) * rowsPerStrip);
    for (long top = 0; top < height && written; top += rowsPerStrip) {
        const long rows = std::min<long>(rowsPerStrip, height - top);
        for (long i = 0; i < rows; ++i) {
            terrain.Row(top + i, metres);
            float* row = strip.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(width);
            for (long x = 0; x < width; ++x) row[x] = static_cast<float>(metres[static_cast<std::size_t>(x)]);
        }
        // The predictor works in place: the strip is made afresh for the next.
        const auto bytes = static_cast<tmsize_t>(static_cast<std::size_t>(rows) * width * sizeof(float));
        written =
            TIFFWriteEncodedStrip(tiff, static_cast<std::uint32_t>(top / rowsPerStrip), strip.data(), bytes) == bytes;
    }
    written = written && TIFFWriteDirectory(tiff);
    TIFFClose(tiff);
    if (!written) problem = g_tiffProblem.empty() ? "cannot write it" : g_tiffProblem;
    return written;
}

bool EndsWith(const std::string& text, const char* tail) {
    const std::size_t size = std::strlen(tail);
    return text.size() >= size && text.compare(text.size() - size, size, tail) == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    using orvane::bench::ParseSide;
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_height_map W H OUTPUT.png|OUTPUT.tif\n");
        return 2;
    }
    long width = 0;
    long height = 0;
    if (!ParseSide(argv[1], kLargestSide, width) || !ParseSide(argv[2], kLargestSide, height)) {
        std::fprintf(stderr, "make_height_map: W and H must be whole numbers from 1 to %ld\n", kLargestSide);
        return 2;
    }
    const std::string path = argv[3];
    const bool png = EndsWith(path, ".png");
    if (!png && !EndsWith(path, ".tif") && !EndsWith(path, ".tiff")) {
        std::fprintf(stderr, "make_height_map: OUTPUT must end in .png (16-bit) or .tif (32-bit float)\n");
        return 2;
    }

    Terrain terrain(width, height);
    std::string problem;
    bool written;
    if (png) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            std::fprintf(stderr, "make_height_map: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
            return 1;
        }
        written = WritePng(terrain, width, height, file, problem);
        if (std::fclose(file) != 0 && written) {
            written = false;
            problem = std::strerror(errno);
        }
    } else {
        written = WriteTiff(terrain, width, height, path.c_str(), problem);
    }
    if (!written) {
        std::fprintf(stderr, "make_height_map: cannot write %s: %s\n", path.c_str(), problem.c_str());
        std::remove(path.c_str());
        return 1;
    }
    return 0;
}
