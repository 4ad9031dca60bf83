// make_wide_bmp: makes the benchmark's picture of very wide rows, a one-bit
// BMP of W x H pixels (a few MB of file for rows of tens of megabytes once
// decoded), whose streamed slide shows that memory follows a few rows and not
// the thread count (scripts/bench). The bits are deterministic noise in runs,
// so that the slid rows compress neither to nothing nor not at all.
//
// Usage: make_wide_bmp W H OUTPUT.bmp
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void PutLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_wide_bmp W H OUTPUT.bmp\n");
        return 2;
    }
    const long width = std::strtol(argv[1], nullptr, 10);
    const long height = std::strtol(argv[2], nullptr, 10);
    if (width < 1 || height < 1 || width > 0x7FFFFFFF || height > 0x7FFF) {
        std::fprintf(stderr, "make_wide_bmp: W from 1 to 2^31 - 1, H from 1 to 32767\n");
        return 2;
    }
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) + 31) / 32 * 4;
    const std::uint64_t pixelBytes = stride * static_cast<std::uint64_t>(height);
    const std::uint32_t offset = 14 + 40 + 8;
    if (pixelBytes > 0xFFFFFFFFull - offset) {
        std::fprintf(stderr, "make_wide_bmp: the file would pass 4 GiB\n");
        return 2;
    }
    std::vector<unsigned char> head{'B', 'M'};
    PutLittleEndian(head, static_cast<std::uint32_t>(offset + pixelBytes), 4);
    PutLittleEndian(head, 0, 4);
    PutLittleEndian(head, offset, 4);
    PutLittleEndian(head, 40, 4);  // BITMAPINFOHEADER
    PutLittleEndian(head, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(head, static_cast<std::uint32_t>(height), 4);  // bottom-up
    PutLittleEndian(head, 1, 2);                                   // planes
    PutLittleEndian(head, 1, 2);                                   // bits a pixel
    PutLittleEndian(head, 0, 4);                                   // uncompressed
    PutLittleEndian(head, static_cast<std::uint32_t>(pixelBytes), 4);
    PutLittleEndian(head, 2835, 4);
    PutLittleEndian(head, 2835, 4);
    PutLittleEndian(head, 2, 4);  // colours used
    PutLittleEndian(head, 2, 4);
    for (const std::uint32_t colour : {0x00103060u, 0x00E0D0A0u}) PutLittleEndian(head, colour, 4);

    std::FILE* file = std::fopen(argv[3], "wb");
    if (file == nullptr) {
        std::perror(argv[3]);
        return 1;
    }
    bool written = std::fwrite(head.data(), 1, head.size(), file) == head.size();
    std::vector<unsigned char> row(stride);
    std::uint32_t state = 12345;
    for (long y = 0; y < height && written; ++y) {
        // Runs of 1 to 16 equal bytes.
        for (std::uint64_t i = 0; i < stride;) {
            state = state * 1103515245u + 12345u;
            const auto value = static_cast<unsigned char>(state >> 16);
            for (std::uint64_t run = 1 + (state >> 28); run > 0 && i < stride; --run) row[i++] = value;
        }
        written = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
