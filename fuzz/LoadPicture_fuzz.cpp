// libFuzzer target: arbitrary bytes, as a picture file, through
// VideoBuffer::LoadPicture. Whatever the bytes, the load must end in 0 or -1
// without a crash, a leak or undefined behaviour.
#include "raster/VideoBuffer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
// One file per fuzzing process, rewritten for every input.
const std::string& InputPath() {
    static const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                    "/orvane-fuzz-" + std::to_string(getpid()) + ".bin";
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr) return 0;
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written) return 0;

    VideoBuffer buffer;
    const int result = buffer.LoadPicture(InputPath().c_str());
    if (result != 0 && result != -1) std::abort();
    // A loaded picture holds only painted pixels (alpha 255) and unpainted ones (0).
    for (int y = 0; result == 0 && y < buffer.m_height; ++y)
        for (int x = 0; x < buffer.m_width; ++x) {
            const DWORD word = buffer.GetPixel(x, y);
            if (word != 0 && (word >> 24) != 0xFF) std::abort();
        }
    return 0;
}
