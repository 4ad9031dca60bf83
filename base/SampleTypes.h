// SampleTypes: the one table of sample types, a row a type: its size, the
// range its values take, its name in messages, its kind (which says whether
// it stands for a quantity and what TIFF calls it), how PNG and TIFF store it
// and the fill it gets by default. What decides something from a type either
// reads its row or switches over every type with no default, so that a type
// added to the enum and forgotten somewhere does not compile.
// Header-only and free of any library: the slide reads it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace orvane {

enum class SampleType : std::uint8_t {
    U8,   // 0..255
    U16,  // 0..65535
    I16,  // -32768..32767
    F32,  // IEEE single precision
    I32,  // -2147483648..2147483647
    U32,  // 0..4294967295
    F64,  // IEEE double precision
};

// What a sample's bits count, numbered as TIFF's SampleFormat tag numbers the
// same kinds (1 unsigned, 2 signed two's complement, 3 IEEE float).
enum class SampleKind : std::uint16_t {
    Unsigned = 1,
    Signed = 2,
    Float = 3,
};

struct SampleTypeFacts {
    SampleType type;
    int bytes;  // of one sample; a file stores it in 8 x bytes bits
    SampleKind kind;
    // The least and largest value a sample holds, to which the slide clamps
    // an integer's; a float's finite values.
    double lowest;
    double highest;
    const char* name;  // as the messages say it: "signed 16-bit"
    // Whether PNG holds it (at 8 x bytes bits, most significant byte first).
    bool png;
    // TIFF's Predictor for it: 2 horizontal (integers), 3 floating point.
    std::uint16_t tiffPredictor;
    // Where the slide leaves no picture and nothing else is said: what GIS
    // tools take for "no data" (the lowest value, NaN for float).
    double defaultFill;

    constexpr int Bits() const { return 8 * bytes; }
    // Signed and float samples stand for quantities (heights), not colours.
    constexpr bool Quantity() const { return kind != SampleKind::Unsigned; }
    // Unsigned samples of up to 16 bits may be colours, which the formats of
    // 8-bit colour take (16 bits rounded to 8); wider ones count or class.
    constexpr bool Colour() const { return kind == SampleKind::Unsigned && bytes <= 2; }
};

namespace detail {
inline constexpr double kFloatMost = std::numeric_limits<float>::max();
inline constexpr double kDoubleMost = std::numeric_limits<double>::max();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace detail

// A row a type, in the enum's order: type, bytes, kind, lowest, highest, name,
// png, tiffPredictor, defaultFill.
inline constexpr SampleTypeFacts kSampleTypes[] = {
    {SampleType::U8, 1, SampleKind::Unsigned, 0.0, 255.0, "8-bit", true, 2, 0.0},
    {SampleType::U16, 2, SampleKind::Unsigned, 0.0, 65535.0, "16-bit", true, 2, 0.0},
    {SampleType::I16, 2, SampleKind::Signed, -32768.0, 32767.0, "signed 16-bit", false, 2, -32768.0},
    {SampleType::F32, 4, SampleKind::Float, -detail::kFloatMost, detail::kFloatMost, "32-bit float", false, 3,
     detail::kNaN},
    {SampleType::I32, 4, SampleKind::Signed, -2147483648.0, 2147483647.0, "signed 32-bit", false, 2, -2147483648.0},
    {SampleType::U32, 4, SampleKind::Unsigned, 0.0, 4294967295.0, "32-bit", false, 2, 0.0},
    {SampleType::F64, 8, SampleKind::Float, -detail::kDoubleMost, detail::kDoubleMost, "64-bit float", false, 3,
     detail::kNaN},
};

constexpr const SampleTypeFacts& FactsOf(SampleType type) { return kSampleTypes[static_cast<std::size_t>(type)]; }

// Whether `type` is one of the enum's. Its switch names every type and has no
// default, so a type added to the enum is a -Wswitch error here until it is
// named, and then the assertion below until the table has its row.
constexpr bool IsSampleType(SampleType type) {
    switch (type) {
        case SampleType::U8:
        case SampleType::U16:
        case SampleType::I16:
        case SampleType::F32:
        case SampleType::I32:
        case SampleType::U32:
        case SampleType::F64: return true;
    }
    return false;
}

constexpr bool RowPerType() {
    constexpr std::size_t count = sizeof kSampleTypes / sizeof kSampleTypes[0];
    for (std::size_t i = 0; i < count; ++i)
        if (!IsSampleType(static_cast<SampleType>(i)) || kSampleTypes[i].type != static_cast<SampleType>(i))
            return false;
    return !IsSampleType(static_cast<SampleType>(count));
}
static_assert(RowPerType(), "kSampleTypes holds a row a sample type, in the enum's order");

// `act` called with a zero of the C++ type that holds samples of `type`
// (std::uint8_t for U8 ... double for F64), for code written once for every
// type: the one place a sample type becomes its C++ type.
template <typename Act>
decltype(auto) WithSampleType(SampleType type, Act&& act) {
    switch (type) {
        case SampleType::U8: return act(std::uint8_t{});
        case SampleType::U16: return act(std::uint16_t{});
        case SampleType::I16: return act(std::int16_t{});
        case SampleType::F32: return act(float{});
        case SampleType::I32: return act(std::int32_t{});
        case SampleType::U32: return act(std::uint32_t{});
        case SampleType::F64: return act(double{});
    }
    return act(std::uint8_t{});  // no such type: the enum holds only the rows above
}

}  // namespace orvane
