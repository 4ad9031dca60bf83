// Speed of the .bmp writer beside a plain write of the same number of bytes.
#include "BenchSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {
using namespace orvane::bench;

double MapMegapixels() { return double(kMapWidth) * kMapHeight / 1e6; }

void BM_WriteBmp(benchmark::State& state) {
    VideoBuffer buffer;
    FillMap(buffer);
    const std::string path = TempPath("orvane-bench-writebmp.bmp");
    for (auto _ : state)
        if (buffer.WriteBmp(path.c_str()) != 0) state.SkipWithError("cannot write");
    CountOutput(state, MapMegapixels());
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteBmp)->Unit(benchmark::kMillisecond)->UseRealTime();

// open, write the same 54 + W x H x 4 bytes, close: the least a writer can do.
void BM_PlainWrite(benchmark::State& state) {
    VideoBuffer buffer;
    FillMap(buffer);
    const std::string path = TempPath("orvane-bench-plain.bmp");
    const std::size_t pixelBytes = std::size_t(kMapWidth) * kMapHeight * 4;
    const std::vector<char> headers(54, 0);
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        bool ok = fd >= 0 && write(fd, headers.data(), headers.size()) == 54;
        for (std::size_t done = 0; ok && done < pixelBytes;) {
            const ssize_t n = write(fd, buffer.m_pBits + done, pixelBytes - done);
            ok = n > 0;
            done += ok ? std::size_t(n) : 0;
        }
        if (fd >= 0 && close(fd) != 0) ok = false;
        if (!ok) state.SkipWithError("cannot write");
    }
    CountOutput(state, MapMegapixels());
    std::remove(path.c_str());
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
