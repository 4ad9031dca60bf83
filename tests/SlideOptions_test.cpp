#include "cli/SlideOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
using orvane::ParseOutcome;
using orvane::ParseSlideOptions;
using orvane::SlideOptions;

struct Parsed {
    ParseOutcome outcome;
    SlideOptions options;
    // Printed when a line that should parse does not, and compared word for word for the bad
    // lines.
    std::string problem;
};

// Takes the list by value because argv needs writable characters, which the copy owns until Parse
// returns.
Parsed Parse(std::vector<std::string> arguments) {
    // The program's name must go in before the pointers are collected: inserting moves the
    // strings, and pointers taken earlier would no longer be good.
    arguments.insert(arguments.begin(), "orvane-slide");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    // argv ends with a null pointer, as for main, and argc does not count it: for {"m"} argc is 2
    // and argv holds three pointers.
    argv.push_back(nullptr);
    Parsed parsed;
    parsed.outcome = ParseSlideOptions(static_cast<int>(arguments.size()), argv.data(), parsed.options, parsed.problem);
    return parsed;
}

// Stands for a latitude that was not given, so the tables can hold plain doubles. No row may use
// it as a real latitude. An option wrongly set to 0 still differs from it.
constexpr double kUnset = 1e300;
double Or(const std::optional<double>& value) { return value.value_or(kUnset); }

struct RunCase {
    const char* name;
    std::vector<std::string> arguments;
    double top, bottom, outTop;
    const char* input;
    const char* output;
};

const RunCase kRunCases[] = {
    {"input only", {"map.jpg"}, kUnset, kUnset, kUnset, "map.jpg", "map.jpg.bmp"},
    {"input and output", {"map.jpg", "out.bmp"}, kUnset, kUnset, kUnset, "map.jpg", "out.bmp"},
    {"values as next arguments",
     {"--lat-top", "80", "--lat-bottom", "-35", "--out-lat-top", "-10.5", "m"},
     80,
     -35,
     -10.5,
     "m",
     "m.bmp"},
    {"values after equals",
     {"--lat-top=1e1", "--lat-bottom=-35", "--out-lat-top=.5", "m", "o"},
     10,
     -35,
     0.5,
     "m",
     "o"},
    {"options after the operands", {"m", "o", "--lat-bottom", "-90"}, kUnset, -90, kUnset, "m", "o"},
    {"a prefix of an option", {"--lat-b", "-5", "m"}, kUnset, -5, kUnset, "m", "m.bmp"},
    {"the last of a repeated option", {"--lat-top", "1", "--lat-top", "2", "m"}, 2, kUnset, kUnset, "m", "m.bmp"},
    {"an input beginning with a dash after --", {"--", "-map.png"}, kUnset, kUnset, kUnset, "-map.png", "-map.png.bmp"},
    // An edge may lie on a pole.
    {"the poles themselves",
     {"--lat-top=90", "--lat-bottom", "-90", "--out-lat-top", "-90.0", "m"},
     90,
     -90,
     -90,
     "m",
     "m.bmp"},
    {"the north pole to move to", {"--out-lat-top", "9e1", "m"}, kUnset, kUnset, 90, "m", "m.bmp"},
};

TEST(ParseSlideOptions, ReadsLatitudesAndPaths) {
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = Parse(c.arguments);
        // An ASSERT ends the whole test at the first row that does not parse, as its options would
        // tell nothing. The EXPECTs below report a wrong field and go on.
        ASSERT_EQ(parsed.outcome, ParseOutcome::Run) << parsed.problem;
        EXPECT_EQ(Or(parsed.options.latTop), c.top);
        EXPECT_EQ(Or(parsed.options.latBottom), c.bottom);
        EXPECT_EQ(Or(parsed.options.outLatTop), c.outTop);
        EXPECT_EQ(parsed.options.input, c.input);
        EXPECT_EQ(parsed.options.output, c.output);
    }
}

// The ends of the range, 1 and 256, are accepted here, and their neighbours 0 and 257 are refused
// in kBadCases. As a typed 0 is refused, a 0 in the options means that no number was given.
TEST(ParseSlideOptions, ReadsTheNumberOfThreads) {
    EXPECT_EQ(Parse({"m"}).options.threads, 0) << "0: one per core";
    EXPECT_EQ(Parse({"--threads", "3", "m"}).options.threads, 3);
    EXPECT_EQ(Parse({"m", "--threads=1"}).options.threads, 1);
    EXPECT_EQ(Parse({"--threads", "256", "m"}).options.threads, 256);
}

// How OUTPUT is written: the format, the JPEG quality, the progress line.
struct WritingCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* output;
    int quality;
    bool quiet;
};

// Quality is 90 unless given, and 1 and 100 are the ends of its range. --qui is the shortest
// prefix that fits --quiet alone, since --qu also begins --quality. The format BmP gives the
// extension in small letters, m.bmp. An OUTPUT that was typed, such as o, stays as it is.
// Repeating a switch, as in -qq, does no harm.
const WritingCase kWritingCases[] = {
    {"none given", {"m"}, "m.bmp", 90, false},
    {"a quality", {"--quality", "1", "m"}, "m.bmp", 1, false},
    {"the highest quality, after equals", {"m", "--quality=100"}, "m.bmp", 100, false},
    {"--quiet", {"--quiet", "m", "o"}, "o", 90, true},
    {"-q after the operands", {"m", "-q"}, "m.bmp", 90, true},
    {"a prefix of --quiet", {"--qui", "m"}, "m.bmp", 90, true},
    {"bmp in any case, as the made-up OUTPUT's extension", {"--format", "BmP", "m"}, "m.bmp", 90, false},
    {"-q with another short option", {"-qq", "--quality", "7", "m"}, "m.bmp", 7, true},
};

TEST(ParseSlideOptions, ReadsHowOutputIsWritten) {
    for (const WritingCase& c : kWritingCases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = Parse(c.arguments);
        ASSERT_EQ(parsed.outcome, ParseOutcome::Run) << parsed.problem;
        EXPECT_EQ(parsed.options.output, c.output);
        EXPECT_EQ(parsed.options.quality, c.quality);
        EXPECT_EQ(parsed.options.quiet, c.quiet);
    }
}

// --verbose, which tells the latitudes of the slide and where they came from.
struct VerboseCase {
    const char* name;
    std::vector<std::string> arguments;
    bool verbose, quiet;
};

// --verb is the shortest prefix that fits --verbose alone, since --ver also begins --version. In
// -qv both switches end up set: neither clears the other.
const VerboseCase kVerboseCases[] = {
    {"none given", {"m"}, false, false},
    {"--verbose", {"--verbose", "m"}, true, false},
    {"-v after the operands", {"m", "o", "-v"}, true, false},
    {"a prefix of --verbose", {"--verb", "m"}, true, false},
    {"with --quiet, in one short option", {"-qv", "m"}, true, true},
};

TEST(ParseSlideOptions, ReadsVerbose) {
    for (const VerboseCase& c : kVerboseCases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = Parse(c.arguments);
        ASSERT_EQ(parsed.outcome, ParseOutcome::Run) << parsed.problem;
        EXPECT_EQ(parsed.options.verbose, c.verbose);
        EXPECT_EQ(parsed.options.quiet, c.quiet);
    }
}

using orvane::codec::OutputFormat;

// An empty format means that none was asked for, which is not the same as asking for bmp.
struct FormatCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<OutputFormat> format;
    const char* output;
};

// The made-up extension is the typed word in small letters, not one fixed extension for each
// format: tif gives m.tif and TIFF gives m.tiff, though both are Tiff. A typed OUTPUT keeps its
// name even when the format disagrees, so png with o.bmp stays o.bmp. Of two formats the last sets
// both the format and the name.
const FormatCase kFormatCases[] = {
    {"none: OUTPUT's extension decides later", {"m", "o.png"}, std::nullopt, "o.png"},
    {"bmp", {"--format", "bmp", "m"}, OutputFormat::Bmp, "m.bmp"},
    {"png", {"--format", "png", "m"}, OutputFormat::Png, "m.png"},
    {"tif", {"--format=tif", "m"}, OutputFormat::Tiff, "m.tif"},
    {"TIFF in capitals", {"--format", "TIFF", "m"}, OutputFormat::Tiff, "m.tiff"},
    {"jpg", {"m", "--format", "jpg"}, OutputFormat::Jpeg, "m.jpg"},
    {"Jpeg", {"--format", "Jpeg", "m"}, OutputFormat::Jpeg, "m.jpeg"},
    {"over OUTPUT's extension", {"--format", "png", "m", "o.bmp"}, OutputFormat::Png, "o.bmp"},
    {"the last of two", {"--format", "png", "--format", "jpg", "m"}, OutputFormat::Jpeg, "m.jpg"},
};

TEST(ParseSlideOptions, ReadsTheFormat) {
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = Parse(c.arguments);
        ASSERT_EQ(parsed.outcome, ParseOutcome::Run) << parsed.problem;
        EXPECT_EQ(parsed.options.format, c.format);
        EXPECT_EQ(parsed.options.output, c.output);
    }
}

// The parser takes nan and inf as numbers and still answers Run. NaN is not equal even to itself,
// so this needs isnan and would not fit the table of latitudes above.
TEST(ParseSlideOptions, LeavesNotFiniteNumbersToTheSlide) {
    const Parsed parsed = Parse({"--lat-top", "nan", "--out-lat-top", "inf", "m"});
    ASSERT_EQ(parsed.outcome, ParseOutcome::Run);
    EXPECT_TRUE(std::isnan(*parsed.options.latTop));
    EXPECT_TRUE(std::isinf(*parsed.options.outLatTop));
}

// An infinity is no number beyond a pole but no number at all, as a number
// too large for a double reads: the slide's to refuse, with "nan".
TEST(ParseSlideOptions, LeavesInfinitiesOfEitherSignToTheSlide) {
    const Parsed parsed = Parse({"--lat-bottom", "-inf", "--lat-top=1e400", "m"});
    ASSERT_EQ(parsed.outcome, ParseOutcome::Run) << parsed.problem;
    EXPECT_EQ(*parsed.options.latBottom, -INFINITY);
    EXPECT_EQ(*parsed.options.latTop, INFINITY);
}

// None of these lines would do as a run: most lack an INPUT, and a, b, c is one operand too many,
// which without -h is refused in kBadCases.
TEST(ParseSlideOptions, HelpAndVersionWinOverEverythingElse) {
    EXPECT_EQ(Parse({"--help"}).outcome, ParseOutcome::Help);
    EXPECT_EQ(Parse({"-h", "a", "b", "c"}).outcome, ParseOutcome::Help);
    EXPECT_EQ(Parse({"--version"}).outcome, ParseOutcome::Version);
    EXPECT_EQ(Parse({"-V"}).outcome, ParseOutcome::Version);
}

struct BadCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* problem;
};

const BadCase kBadCases[] = {
    {"no input", {}, "no INPUT picture given"},
    {"options but no input", {"--lat-top", "5"}, "no INPUT picture given"},
    {"three operands", {"a", "b", "c"}, "too many arguments, from 'c' on"},
    {"a word for a latitude", {"--lat-top", "north", "m"}, "--lat-top needs a number of degrees, not 'north'"},
    {"a number with a tail", {"--lat-bottom=12.5abc", "m"}, "--lat-bottom needs a number of degrees, not '12.5abc'"},
    {"an empty latitude", {"--out-lat-top=", "m"}, "--out-lat-top needs a number of degrees, not ''"},
    {"a missing value", {"m", "--lat-top"}, "option '--lat-top' needs a value"},
    // No latitude lies beyond a pole: refused before INPUT is read.
    {"a top edge beyond the north pole",
     {"--lat-top", "100", "m"},
     "--lat-top needs a number of degrees from -90 to 90, not '100'"},
    {"a bottom edge beyond the south pole",
     {"--lat-bottom=-90.5", "m"},
     "--lat-bottom needs a number of degrees from -90 to 90, not '-90.5'"},
    {"a top edge to move beyond the north pole",
     {"m", "--out-lat-top", "95"},
     "--out-lat-top needs a number of degrees from -90 to 90, not '95'"},
    {"a latitude beyond a pole by a hair",
     {"--out-lat-top", "-90.00000000001", "m"},
     "--out-lat-top needs a number of degrees from -90 to 90, not '-90.00000000001'"},
    {"the largest number",
     {"--lat-top", "1.7976931348623157e308", "m"},
     "--lat-top needs a number of degrees from -90 to 90, not '1.7976931348623157e308'"},
    {"a good latitude, then one beyond a pole",
     {"--lat-top", "60", "--lat-top", "600", "m"},
     "--lat-top needs a number of degrees from -90 to 90, not '600'"},
    {"an unknown long option", {"--latitude", "5", "m"}, "unknown option '--latitude'"},
    {"an unknown short option", {"-x", "m"}, "unknown option '-x'"},
    {"a negative number where an operand is due", {"m", "-35"}, "unknown option '-3'"},
    {"no threads", {"--threads", "0", "m"}, "--threads needs a whole number from 1 to 256, not '0'"},
    {"too many threads", {"--threads=257", "m"}, "--threads needs a whole number from 1 to 256, not '257'"},
    {"a fraction of a thread", {"--threads", "1.5", "m"}, "--threads needs a whole number from 1 to 256, not '1.5'"},
    {"a word for threads", {"--threads", "all", "m"}, "--threads needs a whole number from 1 to 256, not 'all'"},
    {"no quality", {"--quality", "0", "m"}, "--quality needs a whole number from 1 to 100, not '0'"},
    {"too high a quality", {"--quality=101", "m"}, "--quality needs a whole number from 1 to 100, not '101'"},
    {"a negative quality", {"--quality=-5", "m"}, "--quality needs a whole number from 1 to 100, not '-5'"},
    {"a percentage for quality", {"--quality", "90%", "m"}, "--quality needs a whole number from 1 to 100, not '90%'"},
    {"a missing quality", {"m", "--quality"}, "option '--quality' needs a value"},
    {"a value for --quiet", {"--quiet=yes", "m"}, "option '--quiet' takes no value"},
    {"a value for --help", {"--help=1", "m"}, "option '--help' takes no value"},
    {"a value for --verbose", {"--verbose=yes", "m"}, "option '--verbose' takes no value"},
    {"a missing format", {"m", "--format"}, "option '--format' needs a value"},
    {"a format not written",
     {"--format", "gif", "m"},
     "--format needs one of bmp, png, tif, tiff, jpg, jpeg, not 'gif'"},
    {"a format with its dot",
     {"--format", ".png", "m"},
     "--format needs one of bmp, png, tif, tiff, jpg, jpeg, not '.png'"},
    {"an empty format", {"--format=", "m"}, "--format needs one of bmp, png, tif, tiff, jpg, jpeg, not ''"},
    {"a good format, then a bad one",
     {"--format", "png", "--format", "webp", "m"},
     "--format needs one of bmp, png, tif, tiff, jpg, jpeg, not 'webp'"},
};

TEST(ParseSlideOptions, NamesWhatIsWrongWithABadCommandLine) {
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = Parse(c.arguments);
        // Both checks are EXPECTs, so a row with the wrong outcome also shows its text, and the
        // rows after it still run.
        EXPECT_EQ(parsed.outcome, ParseOutcome::Invalid);
        EXPECT_EQ(parsed.problem, c.problem);
    }
}

}  // namespace
