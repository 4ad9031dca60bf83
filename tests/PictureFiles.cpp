// Picture files for tests, fuzzing and benchmarks: BMP, GIF and TGA laid out
// byte by byte, and PNG headers changed in place. The platform's writers are
// in PictureEncoding.cpp.
#include "PictureFiles.h"

#include <zlib.h>

#include <algorithm>

namespace orvane::test {
namespace {

int PaletteEntries(const BmpSpec& spec) { return spec.bitCount <= 8 ? static_cast<int>(spec.palette.size()) : 0; }

// File header, 40-byte info header, bit masks or palette; `pixelBytes` follow.
Bytes BmpHeaders(const BmpSpec& spec, std::size_t pixelBytes) {
    const std::uint32_t masksSize = spec.compression == kBiBitfields ? 12 : 0;
    // The pixels start right after whatever precedes them: 4 palette entries at 8 bits give 14 +
    // 40 + 16 = 70, and bit masks without a palette give 14 + 40 + 12 = 66.
    const std::uint32_t offset = 14 + 40 + masksSize + 4 * PaletteEntries(spec);
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(offset + pixelBytes));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(spec.width));
    // The cast keeps the two's complement bits, so a top-down height of 2 is stored as 0xFFFFFFFE,
    // which reads back as -2.
    Put32(out, static_cast<std::uint32_t>(spec.topDown ? -spec.height : spec.height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(spec.bitCount));
    Put32(out, spec.compression);
    Put32(out, static_cast<std::uint32_t>(pixelBytes));
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, static_cast<std::uint32_t>(PaletteEntries(spec)));
    Put32(out, 0);
    if (masksSize != 0)
        for (std::uint32_t mask : spec.masks) Put32(out, mask);
    // Little-endian order turns 0x00RRGGBB into blue, green, red and a reserved byte, which the
    // mask keeps at zero whatever alpha the palette holds.
    for (int i = 0; i < PaletteEntries(spec); ++i) Put32(out, spec.palette[i] & 0x00FFFFFF);
    return out;
}

// Codes packed least significant bit first, as GIF's LZW data is.
class BitWriter {
public:
    // Places the code above the bits still waiting, then moves out whole bytes, so fewer than 8
    // bits remain between calls. The code must fit in `width` bits, or its excess would mix with
    // the next one. At 9 bits, 256 then 1 give the bytes 0x00 and 0x03, with 2 zero bits left
    // waiting.
    void Put(std::uint32_t code, int width) {
        m_bits |= static_cast<std::uint64_t>(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_bytes.push_back(static_cast<unsigned char>(m_bits));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    // Pads the last byte with zero bits. Call it once, after the last Put: the waiting bits are
    // not cleared, so a second call would append that byte again.
    Bytes Finish() {
        if (m_count > 0) m_bytes.push_back(static_cast<unsigned char>(m_bits));
        return m_bytes;
    }

private:
    Bytes m_bytes;
    std::uint64_t m_bits = 0;
    int m_count = 0;
};
}  // namespace

std::uint32_t LoadedWord(Argb colour) {
    if ((colour >> 24) == 0) return 0;
    // Red and blue change places, and partial alpha becomes full: 0x80FF0000 gives 0xFF0000FF.
    return 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// Works on its own copy and leaves the compressed data as it was. `png` must hold at least 33
// bytes, with IHDR as its first chunk; neither is checked here.
Bytes PngWithHeaderSize(Bytes png, std::uint32_t width, std::uint32_t height) {
    // Signature (8), IHDR length and type (8), then width and height.
    constexpr std::size_t kSize = 16;
    // PNG stores numbers with the highest byte first, unlike Put32: 20000 becomes 00 00 4E 20.
    for (int i = 0; i < 4; ++i) {
        png[kSize + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        png[kSize + 4 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    // The checksum covers the type and the 13 data bytes.
    const uLong crc = crc32(0L, png.data() + 12, 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    return png;
}

Bytes BmpFile(const BmpSpec& spec, const ValueFunction& value) {
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits need 9 bytes and take (72 +
    // 31) / 32 * 4 = 12.
    const std::size_t stride = (static_cast<std::size_t>(spec.width) * spec.bitCount + 31) / 32 * 4;
    // The zeros matter: the 1-bit and 4-bit cases OR their pixels into shared bytes, and the row
    // padding is never written.
    Bytes pixels(stride * spec.height, 0);
    for (int row = 0; row < spec.height; ++row) {
        // `row` counts in file order, while `value` is asked by distance from the top, so one
        // function draws the same picture in either order.
        const int yFromTop = spec.topDown ? row : spec.height - 1 - row;
        unsigned char* out = pixels.data() + row * stride;
        for (int x = 0; x < spec.width; ++x) {
            const std::uint32_t v = value(x, yFromTop);
            switch (spec.bitCount) {
                // The leftmost pixel takes the highest bit: x = 10 lands in byte 1, bit 5.
                case 1: out[x / 8] |= static_cast<unsigned char>((v & 1) << (7 - x % 8)); break;
                case 4: out[x / 2] |= static_cast<unsigned char>((v & 15) << (x % 2 == 0 ? 4 : 0)); break;
                case 8: out[x] = static_cast<unsigned char>(v); break;
                case 16:
                    out[2 * x] = static_cast<unsigned char>(v);
                    out[2 * x + 1] = static_cast<unsigned char>(v >> 8);
                    break;
                case 24:
                    out[3 * x] = static_cast<unsigned char>(v);
                    out[3 * x + 1] = static_cast<unsigned char>(v >> 8);
                    out[3 * x + 2] = static_cast<unsigned char>(v >> 16);
                    break;
                // Meant for 32 bits. Any other bit count ending up here would get four bytes a
                // pixel in rows sized for a different width.
                default:
                    for (int b = 0; b < 4; ++b) out[4 * x + b] = static_cast<unsigned char>(v >> (8 * b));
                    break;
            }
        }
    }
    return BmpWithPixelData(spec, pixels);
}

// The data is not checked against the picture's size, so run-length codes of any length fit; their
// real size goes into the header.
Bytes BmpWithPixelData(const BmpSpec& spec, const Bytes& pixelData) {
    Bytes out = BmpHeaders(spec, pixelData.size());
    out.insert(out.end(), pixelData.begin(), pixelData.end());
    return out;
}

Bytes RleRuns(const BmpSpec& spec, const ValueFunction& index) {
    Bytes out;
    for (int row = 0; row < spec.height; ++row) {
        const int yFromTop = spec.height - 1 - row;
        for (int x = 0; x < spec.width;) {
            const std::uint32_t v = index(x, yFromTop);
            // A run stays within its row and its count within one byte: 300 equal pixels become
            // runs of 255 and 45. It starts at 1 because a count of 0 introduces the end codes
            // below.
            int run = 1;
            while (x + run < spec.width && run < 255 && index(x + run, yFromTop) == v) ++run;
            out.push_back(static_cast<unsigned char>(run));
            // With 4 bits the byte holds two indices that the decoder alternates, so a run of
            // index 3 needs 0x33.
            out.push_back(static_cast<unsigned char>(spec.compression == kBiRle4 ? (v & 15) << 4 | (v & 15) : v));
            x += run;
        }
        out.push_back(0);
        out.push_back(0);  // end of line
    }
    out.push_back(0);
    out.push_back(1);  // end of bitmap
    return out;
}

Bytes GifFile(int width, int height, const std::vector<Argb>& palette, const ValueFunction& index,
              int transparentIndex) {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, static_cast<std::uint32_t>(width));
    Put16(out, static_cast<std::uint32_t>(height));
    out.push_back(0xF7);  // a global palette of 256 entries, 8 bits a channel
    out.push_back(0);     // background index
    out.push_back(0);     // no aspect ratio
    // The flags above promise 256 entries, so a shorter palette is filled up with black and
    // entries past 256 are dropped.
    for (int i = 0; i < 256; ++i) {
        const Argb c = i < static_cast<int>(palette.size()) ? palette[i] : 0;
        out.push_back(static_cast<unsigned char>(c >> 16));
        out.push_back(static_cast<unsigned char>(c >> 8));
        out.push_back(static_cast<unsigned char>(c));
    }
    // Graphic control extension: the transparent index, if any.
    out.insert(out.end(), {0x21, 0xF9, 4, static_cast<unsigned char>(transparentIndex >= 0 ? 1 : 0), 0, 0,
                           static_cast<unsigned char>(transparentIndex >= 0 ? transparentIndex : 0), 0});
    out.push_back(0x2C);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(width));
    Put16(out, static_cast<std::uint32_t>(height));
    out.push_back(0);  // no local palette, not interlaced

    // Every pixel as a literal 9-bit code, with a clear code often enough that
    // the decoder's table never grows past 9 bits.
    constexpr int kMinimumCodeSize = 8;
    constexpr std::uint32_t kClear = 256;
    constexpr std::uint32_t kEnd = 257;
    BitWriter bits;
    int sinceClear = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The counter starts at 0, so the first pixel is preceded by a clear code too.
            if (sinceClear == 0) bits.Put(kClear, 9);
            bits.Put(index(x, y) & 0xFF, 9);
            // The first code after a clear adds no table entry, so 250 codes add 249, numbered 258
            // to 506, short of the 512 at which codes would widen to 10 bits.
            sinceClear = (sinceClear + 1) % 250;
        }
    }
    bits.Put(kEnd, 9);
    const Bytes data = bits.Finish();
    out.push_back(kMinimumCodeSize);
    // The data is cut into blocks with a one-byte length: 600 bytes become 255, 255 and 90. No
    // block here is empty, since a length of 0 ends the data.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t count = std::min<std::size_t>(255, data.size() - at);
        out.push_back(static_cast<unsigned char>(count));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + count));
    }
    out.push_back(0);     // end of the image data
    out.push_back(0x3B);  // trailer
    return out;
}

Bytes TgaFile(int width, int height, int bitsPerPixel, const PixelFunction& pixel) {
    Bytes out = {0, 0, 2, 0, 0, 0, 0, 0};  // no id, no colour map, uncompressed true colour
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(width));
    Put16(out, static_cast<std::uint32_t>(height));
    out.push_back(static_cast<unsigned char>(bitsPerPixel));
    // The low four bits give the number of alpha bits, so 32-bit files store 0x28 and 24-bit files
    // 0x20.
    out.push_back(static_cast<unsigned char>(0x20 | (bitsPerPixel == 32 ? 8 : 0)));  // top row first
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Argb c = pixel(x, y);
            out.push_back(static_cast<unsigned char>(c));
            out.push_back(static_cast<unsigned char>(c >> 8));
            out.push_back(static_cast<unsigned char>(c >> 16));
            if (bitsPerPixel == 32) out.push_back(static_cast<unsigned char>(c >> 24));
        }
    }
    // The version 2 footer: no extension area, no developer area, the signature.
    Put32(out, 0);
    Put32(out, 0);
    const char signature[] = "TRUEVISION-XFILE.";
    // The signature's terminating zero belongs to the footer, and `sizeof` includes it: 18 bytes,
    // or 26 with the two offsets.
    out.insert(out.end(), signature, signature + sizeof signature);
    return out;
}

}  // namespace orvane::test
