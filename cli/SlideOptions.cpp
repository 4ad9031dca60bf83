// ParseSlideOptions over getopt_long: long options with a value as the next
// argument or after "=", so that a negative latitude reads as a value.
#include "cli/SlideOptions.h"

#include "base/FileNames.h"
#include "codec/OutputFormats.h"  // codec::OutputFormatNames

#include <cmath>
#include <cstdlib>
#include <getopt.h>

namespace orvane {

namespace {
enum OptionId : int {
    kLatTop = 1000,
    kLatBottom,
    kOutLatTop,
    kThreads,
    kFormat,
    kQuality,
    kFill,
    kNoGeoreference,
    kHelp = 'h',
    kVersion = 'V',
    kQuiet = 'q',
    kVerbose = 'v',
};

const option kLongOptions[] = {
    {"lat-top", required_argument, nullptr, kLatTop},
    {"lat-bottom", required_argument, nullptr, kLatBottom},
    {"out-lat-top", required_argument, nullptr, kOutLatTop},
    {"threads", required_argument, nullptr, kThreads},
    {"format", required_argument, nullptr, kFormat},
    {"quality", required_argument, nullptr, kQuality},
    {"fill", required_argument, nullptr, kFill},
    {"no-georeference", no_argument, nullptr, kNoGeoreference},
    {"quiet", no_argument, nullptr, kQuiet},
    {"verbose", no_argument, nullptr, kVerbose},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};
// Leading ':': a missing value is told apart from an unknown option. Options
// may come before or after the operands; after "--" everything is an operand.
constexpr char kShortOptions[] = ":hVqv";

// The whole text as a number (strtod's forms, "nan" and "inf" included: the
// slide itself decides what to make of those).
bool ReadNumber(const char* text, std::optional<double>& value) {
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == text || *end != '\0') return false;
    value = number;
    return true;
}

// A latitude lies from -90 to 90 degrees, the poles included: an edge may lie
// on one. Not-a-number and the infinities are left to the slide, which
// refuses them as no finite latitude.
constexpr int kPoleDegrees = 90;
bool BeyondAPole(double latitude) { return std::isfinite(latitude) && std::fabs(latitude) > kPoleDegrees; }

// The whole text as a whole number from `least` to `most`.
bool ReadWholeNumber(const char* text, int least, int most, int& value) {
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < least || number > most) return false;
    value = static_cast<int>(number);
    return true;
}

// The --format value as OUTPUT's format, in any case. `name` gets it in lower
// case, the extension of the OUTPUT made up when none is given.
// The extension a made-up OUTPUT gets without --format.
const char* const kDefaultFormatName = codec::RowOf(codec::kDefaultOutputFormat).names[0];
// "--format needs one of bmp, png, tif, tiff, jpg, jpeg, not '", from the
// table of formats.
std::string FormatProblemStart() {
    std::string names;
    for (const std::string& name : codec::OutputFormatNames()) names += (names.empty() ? "" : ", ") + name;
    return "--format needs one of " + names + ", not '";
}
const std::string kFormatProblem = FormatProblemStart();
bool ReadFormat(const char* text, SlideOptions& options, std::string& name) {
    options.format = codec::FormatNamed(text);
    name = AsciiLowered(text);
    return options.format.has_value();
}

// What getopt_long found wrong with the option `given`: ':' or '?'.
std::string Problem(int id, const std::string& given) {
    // "--quiet=yes": glibc reports a value given to an option that takes
    // none as '?', the BSD getopt_long of mingw-w64 as ':'; both set optopt.
    const std::size_t equals = given.find('=');
    if (optopt != 0 && given.rfind("--", 0) == 0 && equals != std::string::npos)
        return "option '" + given.substr(0, equals) + "' takes no value";
    if (id == ':') return "option '" + given + "' needs a value";
    return optopt != 0 ? std::string("unknown option '-") + char(optopt) + "'" : "unknown option '" + given + "'";
}

std::optional<double>* LatitudeFor(int id, SlideOptions& options) {
    switch (id) {
        case kLatTop: return &options.latTop;
        case kLatBottom: return &options.latBottom;
        case kOutLatTop: return &options.outLatTop;
        default: return nullptr;
    }
}
}  // namespace

ParseOutcome ParseSlideOptions(int argc, char* argv[], SlideOptions& options, std::string& problem) {
    optind = 0;  // start afresh, also when called more than once
    opterr = 0;  // the problems are told by the caller, in its own words
    std::string formatName = kDefaultFormatName;
    int id;
    int index = -1;
    while ((id = getopt_long(argc, argv, kShortOptions, kLongOptions, &index)) != -1) {
        const std::string given = argv[optind - 1];
        switch (id) {
            case kHelp: return ParseOutcome::Help;
            case kVersion: return ParseOutcome::Version;
            case ':':
            case '?': problem = Problem(id, given); return ParseOutcome::Invalid;
            case kQuiet: options.quiet = true; break;
            case kVerbose: options.verbose = true; break;
            case kThreads:
                if (!ReadWholeNumber(optarg, 1, kMostThreads, options.threads)) {
                    problem = "--threads needs a whole number from 1 to " + std::to_string(kMostThreads) + ", not '" +
                              optarg + "'";
                    return ParseOutcome::Invalid;
                }
                break;
            case kQuality:
                if (!ReadWholeNumber(optarg, codec::kLeastJpegQuality, codec::kMostJpegQuality, options.quality)) {
                    problem = "--quality needs a whole number from " + std::to_string(codec::kLeastJpegQuality) +
                              " to " + std::to_string(codec::kMostJpegQuality) + ", not '" + optarg + "'";
                    return ParseOutcome::Invalid;
                }
                break;
            case kFormat:
                if (!ReadFormat(optarg, options, formatName)) {
                    problem = kFormatProblem + std::string(optarg) + "'";
                    return ParseOutcome::Invalid;
                }
                break;
            case kFill:
                if (!ReadNumber(optarg, options.fill)) {
                    problem = std::string("--fill needs a number, not '") + optarg + "'";
                    return ParseOutcome::Invalid;
                }
                break;
            case kNoGeoreference: options.georeference = false; break;
            default: {
                std::optional<double>& latitude = *LatitudeFor(id, options);
                const bool number = ReadNumber(optarg, latitude);
                if (!number || BeyondAPole(*latitude)) {
                    const std::string range =
                        number ? " from " + std::to_string(-kPoleDegrees) + " to " + std::to_string(kPoleDegrees) : "";
                    problem = std::string("--") + kLongOptions[index].name + " needs a number of degrees" + range +
                              ", not '" + optarg + "'";
                    return ParseOutcome::Invalid;
                }
            }
        }
        index = -1;
    }
    const int operands = argc - optind;
    if (operands < 1) {
        problem = "no INPUT picture given";
        return ParseOutcome::Invalid;
    }
    if (operands > 2) {
        problem = "too many arguments, from '" + std::string(argv[optind + 2]) + "' on";
        return ParseOutcome::Invalid;
    }
    options.input = argv[optind];
    options.output = operands == 2 ? argv[optind + 1] : options.input + "." + formatName;
    return ParseOutcome::Run;
}

}  // namespace orvane
