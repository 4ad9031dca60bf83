// The TGA reader over every kind it takes (colour-mapped, true colour of 15,
// 16, 24 and 32 bits, grey), stored plain and in runs, from each of the four
// corners. The files are written here; each stored value's colour is worked
// out here from the format's rules.
#include "platform/ole/PictureDecoder.h"

#include "PictureFiles.h"
#include "DecodedPictures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using orvane::test::Bytes;
using orvane::test::Put16;

constexpr int kWidth = 13, kHeight = 7;

enum class Kind { Mapped8, True15, True16, True24, True32, Grey8 };

struct TgaCase {
    Kind kind;
    bool runs;
    int corner;  // descriptor bits 4 (right to left) and 5 (top row first)
};

std::string NameOf(const TgaCase& c) {
    static const char* const kKinds[] = {"mapped8", "true15", "true16", "true24", "true32", "grey8"};
    static const char* const kCorners[] = {"from_bottom_left", "from_bottom_right", "from_top_left", "from_top_right"};
    return std::string(kKinds[static_cast<int>(c.kind)]) + (c.runs ? "_runs_" : "_plain_") + kCorners[c.corner];
}
void PrintTo(const TgaCase& c, std::ostream* out) { *out << NameOf(c); }

// The value stored for pixel (x, y from the top): runs of three along a row,
// so that run-length coding has runs to find, and rows that differ.
std::uint32_t Stored(Kind kind, int x, int y) {
    const std::uint32_t h = static_cast<std::uint32_t>(x / 3) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u;
    switch (kind) {
        case Kind::Mapped8: return h % 40;  // 40 map entries, numbered from 10
        case Kind::True15:
        case Kind::True16: return h & 0xFFFF;
        case Kind::True24: return h & 0xFFFFFF;
        case Kind::True32: return h;
        case Kind::Grey8: return h & 0xFF;
    }
    return 0;
}

std::uint32_t MapEntry(std::uint32_t i) { return (i * 0x3F1D27u) & 0xFFFFFF; }  // stored B, G, R

std::uint32_t Widen5(std::uint32_t v) { return v << 3 | v >> 2; }

std::uint32_t Expected(Kind kind, std::uint32_t v) {
    switch (kind) {
        case Kind::Mapped8: return 0xFF000000u | MapEntry(v);
        case Kind::True15:
        case Kind::True16: {
            const std::uint32_t alpha = kind == Kind::True16 && (v & 0x8000) == 0 ? 0 : 0xFF000000u;
            return alpha | Widen5(v >> 10 & 31) << 16 | Widen5(v >> 5 & 31) << 8 | Widen5(v & 31);
        }
        case Kind::True24: return 0xFF000000u | v;
        case Kind::True32: return v;
        case Kind::Grey8: return 0xFF000000u | v * 0x010101u;
    }
    return 0;
}

int BitsOf(Kind kind) {
    switch (kind) {
        case Kind::True15: return 15;
        case Kind::True16: return 16;
        case Kind::True24: return 24;
        case Kind::True32: return 32;
        default: return 8;
    }
}

void PutValue(Bytes& out, std::uint32_t v, int bits) {
    for (int i = 0; i < (bits + 7) / 8; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

Bytes WriteTga(const TgaCase& c) {
    const int bits = BitsOf(c.kind);
    const bool mapped = c.kind == Kind::Mapped8;
    const int type = (mapped ? 1 : c.kind == Kind::Grey8 ? 3 : 2) + (c.runs ? 8 : 0);
    const unsigned char alphaBits = c.kind == Kind::True32 ? 8 : c.kind == Kind::True16 ? 1 : 0;
    Bytes out = {3, static_cast<unsigned char>(mapped ? 1 : 0), static_cast<unsigned char>(type)};
    Put16(out, mapped ? 10 : 0);  // first entry's index
    Put16(out, mapped ? 40 : 0);
    out.push_back(mapped ? 24 : 0);
    Put16(out, 0), Put16(out, 0);
    Put16(out, kWidth), Put16(out, kHeight);
    out.push_back(static_cast<unsigned char>(bits));
    out.push_back(static_cast<unsigned char>(alphaBits | c.corner << 4));
    out.insert(out.end(), {'i', 'd', '!'});
    if (mapped)
        for (std::uint32_t i = 0; i < 40; ++i) PutValue(out, MapEntry(i), 24);
    // The values in the file's order: rows from the corner the descriptor names.
    std::vector<std::uint32_t> values;
    for (int stored = 0; stored < kHeight; ++stored)
        for (int column = 0; column < kWidth; ++column) {
            const int y = (c.corner & 2) ? stored : kHeight - 1 - stored;
            const int x = (c.corner & 1) ? kWidth - 1 - column : column;
            values.push_back(Stored(c.kind, x, y) + (mapped ? 10 : 0));
        }
    if (!c.runs) {
        for (std::uint32_t v : values) PutValue(out, v, bits);
    } else {
        // Repeated values as one run, the rest as raw packets; packets run on
        // across rows, as the format allows.
        for (std::size_t i = 0; i < values.size();) {
            std::size_t same = 1;
            while (i + same < values.size() && same < 128 && values[i + same] == values[i]) ++same;
            if (same > 1) {
                out.push_back(static_cast<unsigned char>(0x80 | (same - 1)));
                PutValue(out, values[i], bits);
                i += same;
            } else {
                std::size_t raw = 1;
                while (i + raw < values.size() && raw < 128 && values[i + raw] != values[i + raw - 1]) ++raw;
                out.push_back(static_cast<unsigned char>(raw - 1));
                for (std::size_t k = 0; k < raw; ++k) PutValue(out, values[i + k], bits);
                i += raw;
            }
        }
    }
    const Bytes footer = {0,   0,   0,   0,   0,   0,   0,   0,   'T', 'R', 'U', 'E', 'V',
                          'I', 'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
    out.insert(out.end(), footer.begin(), footer.end());
    return out;
}

std::vector<TgaCase> AllCases() {
    std::vector<TgaCase> cases;
    for (Kind kind : {Kind::Mapped8, Kind::True15, Kind::True16, Kind::True24, Kind::True32, Kind::Grey8})
        for (int runs = 0; runs <= 1; ++runs)
            for (int corner = 0; corner < 4; ++corner) cases.push_back({kind, runs == 1, corner});
    return cases;
}

class TgaDecoding : public ::testing::TestWithParam<TgaCase> {};

TEST_P(TgaDecoding, PutsEveryStoredValueWhereTheCornerBitsSay) {
    const TgaCase& c = GetParam();
    const Bytes file = WriteTga(c);
    EXPECT_TRUE(orvane::test::DecodesTo(file, kWidth, kHeight, [&](int x, int y) {
        return Expected(c.kind, Stored(c.kind, x, y) % (c.kind == Kind::Mapped8 ? 40 : 0xFFFFFFFFu));
    }));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, TgaDecoding, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return NameOf(info.param); });

}  // namespace
