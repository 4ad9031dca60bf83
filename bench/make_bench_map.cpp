// make_bench_map: makes the whole-process benchmark's input maps. A real map
// JPEG is enlarged bilinearly to W x H and fine deterministic grain is added,
// so the result decodes like a photograph rather than a smooth enlargement
// (whose JPEG blocks are nearly empty and decode far faster than a real map's).
// Written as a baseline JPEG at quality 90, a band of rows at a time, so a
// 32768 x 16384 map needs a few MiB, not the 1.5 GiB its pixels would take.
//
// Usage: make_bench_map INPUT.jpg W H OUTPUT.jpg
#include "SideArgument.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>  // after <cstdio>: it uses FILE without including it

namespace {

// libjpeg takes sides up to this many pixels.
constexpr long kLargestSide = JPEG_MAX_DIMENSION;
constexpr int kQuality = 90;
// Rows handed to the encoder at once: 16 is the height of its 4:2:0 block rows.
constexpr int kBandRows = 16;
// Weights of the bilinear blend, in 1/256ths.
constexpr int kWeightBits = 8;
constexpr int kWeightOne = 1 << kWeightBits;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // rows top down, 3 bytes a pixel
};

// libjpeg reports a fatal error by calling error_exit, which must not return:
// we jump back to the call that started the work, with the message kept.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JumpOnError(j_common_ptr info) {
    auto* error = reinterpret_cast<ErrorJump*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Reads a JPEG whole as RGB. Small inputs only (the source map is 2048 x 1024).
bool ReadJpeg(std::FILE* file, Picture& picture, std::string& problem) {
    jpeg_decompress_struct info;
    ErrorJump error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JumpOnError;
    if (setjmp(error.jump)) {
        problem = error.message;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * 3 * static_cast<std::size_t>(picture.height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.rgb.data() + static_cast<std::size_t>(info.output_scanline) * picture.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Where an output column or row samples the source: the two neighbours and
// the second one's weight. Pixel centres line up (x + 0.5 scaled, less 0.5).
// Columns wrap round, as a map's left and right edges meet; rows stop at the
// poles.
struct Tap {
    int first;
    int second;
    int weight;
};

std::vector<Tap> Taps(long outSize, int inSize, bool wrap) {
    std::vector<Tap> taps(static_cast<std::size_t>(outSize));
    for (long i = 0; i < outSize; ++i) {
        const double at = (static_cast<double>(i) + 0.5) * inSize / static_cast<double>(outSize) - 0.5;
        long first = static_cast<long>(at >= 0 ? at : at - 1);  // floor, for at in (-1, inSize)
        int weight = static_cast<int>((at - static_cast<double>(first)) * kWeightOne + 0.5);
        if (weight == kWeightOne) {
            ++first;
            weight = 0;
        }
        long second = first + 1;
        if (wrap) {
            first = (first + inSize) % inSize;
            second = second % inSize;
        } else {
            if (first < 0) first = 0;
            if (second > inSize - 1) second = inSize - 1;
        }
        taps[static_cast<std::size_t>(i)] = {static_cast<int>(first), static_cast<int>(second), weight};
    }
    return taps;
}

// A well-mixed 32-bit number from a pixel's place: the same map every run.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

std::uint8_t Clamped(int value) { return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

// One output row: the bilinear blend of two source rows, plus grain that is
// mostly brightness (-16..15) with a little colour (-4..3 a channel), as film
// grain or sensor noise is.
void MakeRow(const Picture& source, const Tap& row, const std::vector<Tap>& columns, std::uint32_t y,
             std::uint8_t* out) {
    const std::uint8_t* upper = source.rgb.data() + static_cast<std::size_t>(row.first) * source.width * 3;
    const std::uint8_t* lower = source.rgb.data() + static_cast<std::size_t>(row.second) * source.width * 3;
    for (std::size_t x = 0; x < columns.size(); ++x) {
        const Tap& column = columns[x];
        const std::uint32_t grain = Hash(static_cast<std::uint32_t>(x), y);
        const int brightness = static_cast<int>(grain & 31) - 16;
        for (int c = 0; c < 3; ++c) {
            const int a = upper[column.first * 3 + c] * (kWeightOne - column.weight) +
                          upper[column.second * 3 + c] * column.weight;
            const int b = lower[column.first * 3 + c] * (kWeightOne - column.weight) +
                          lower[column.second * 3 + c] * column.weight;
            const int blended =
                (a * (kWeightOne - row.weight) + b * row.weight + (1 << (2 * kWeightBits - 1))) >> (2 * kWeightBits);
            const int colour = static_cast<int>((grain >> (5 + 3 * c)) & 7) - 4;
            out[x * 3 + static_cast<std::size_t>(c)] = Clamped(blended + brightness + colour);
        }
    }
}

// Writes the enlarged, grained map, kBandRows rows at a time.
bool WriteMap(const Picture& source, long width, long height, std::FILE* file, std::string& problem) {
    const std::vector<Tap> columns = Taps(width, source.width, true);
    const std::vector<Tap> rows = Taps(height, source.height, false);
    std::vector<std::uint8_t> band(static_cast<std::size_t>(width) * 3 * kBandRows);
    JSAMPROW bandRows[kBandRows];
    for (int i = 0; i < kBandRows; ++i) bandRows[i] = band.data() + static_cast<std::size_t>(i) * width * 3;

    jpeg_compress_struct info;
    ErrorJump error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JumpOnError;
    if (setjmp(error.jump)) {
        problem = error.message;
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);  // baseline, Huffman tables as they come, 4:2:0
    jpeg_set_quality(&info, kQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const JDIMENSION first = info.next_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(kBandRows, info.image_height - first);
        for (JDIMENSION i = 0; i < count; ++i) MakeRow(source, rows[first + i], columns, first + i, bandRows[i]);
        jpeg_write_scanlines(&info, bandRows, count);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    using orvane::bench::ParseSide;
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_bench_map INPUT.jpg W H OUTPUT.jpg\n");
        return 2;
    }
    long width = 0;
    long height = 0;
    if (!ParseSide(argv[2], kLargestSide, width) || !ParseSide(argv[3], kLargestSide, height)) {
        std::fprintf(stderr, "make_bench_map: W and H must be whole numbers from 1 to %ld\n", kLargestSide);
        return 2;
    }

    std::FILE* input = std::fopen(argv[1], "rb");
    if (!input) {
        std::fprintf(stderr, "make_bench_map: cannot open %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    Picture source;
    std::string problem;
    const bool read = ReadJpeg(input, source, problem);
    std::fclose(input);
    if (!read) {
        std::fprintf(stderr, "make_bench_map: cannot read %s: %s\n", argv[1], problem.c_str());
        return 1;
    }

    std::FILE* output = std::fopen(argv[4], "wb");
    if (!output) {
        std::fprintf(stderr, "make_bench_map: cannot create %s: %s\n", argv[4], std::strerror(errno));
        return 1;
    }
    const bool written = WriteMap(source, width, height, output, problem);
    const bool closed = std::fclose(output) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "make_bench_map: cannot write %s: %s\n", argv[4],
                     written ? std::strerror(errno) : problem.c_str());
        std::remove(argv[4]);
        return 1;
    }
    return 0;
}
