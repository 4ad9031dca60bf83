// ParseSlideOptions over getopt_long: long options with a value as the next
// argument or after "=", so that a negative latitude reads as a value.
#include "cli/SlideOptions.h"

#include <cstdlib>
#include <getopt.h>

namespace {
enum OptionId : int { kLatTop = 1000, kLatBottom, kOutLatTop, kThreads, kHelp = 'h', kVersion = 'V' };

const option kLongOptions[] = {
    {"lat-top", required_argument, nullptr, kLatTop},
    {"lat-bottom", required_argument, nullptr, kLatBottom},
    {"out-lat-top", required_argument, nullptr, kOutLatTop},
    {"threads", required_argument, nullptr, kThreads},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};
// Leading ':': a missing value is told apart from an unknown option. Options
// may come before or after the operands; after "--" everything is an operand.
constexpr char kShortOptions[] = ":hV";

// The whole text as a number (strtod's forms, "nan" and "inf" included: the
// slide itself decides what to make of those).
bool ReadNumber(const char* text, std::optional<double>& value) {
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == text || *end != '\0') return false;
    value = number;
    return true;
}

// The whole text as a count of threads from 1 to kMostThreads.
bool ReadThreads(const char* text, int& threads) {
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || count < 1 || count > kMostThreads) return false;
    threads = static_cast<int>(count);
    return true;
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
    int id;
    int index = -1;
    while ((id = getopt_long(argc, argv, kShortOptions, kLongOptions, &index)) != -1) {
        const std::string given = argv[optind - 1];
        switch (id) {
            case kHelp: return ParseOutcome::Help;
            case kVersion: return ParseOutcome::Version;
            case ':': problem = "option '" + given + "' needs a value"; return ParseOutcome::Invalid;
            case '?':
                problem = optopt != 0 ? std::string("unknown option '-") + char(optopt) + "'"
                                      : "unknown option '" + given + "'";
                return ParseOutcome::Invalid;
            case kThreads:
                if (!ReadThreads(optarg, options.threads)) {
                    problem = "--threads needs a whole number from 1 to " + std::to_string(kMostThreads) + ", not '" +
                              optarg + "'";
                    return ParseOutcome::Invalid;
                }
                break;
            default:
                if (!ReadNumber(optarg, *LatitudeFor(id, options))) {
                    problem = std::string("--") + kLongOptions[index].name + " needs a number of degrees, not '" +
                              optarg + "'";
                    return ParseOutcome::Invalid;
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
    options.output = operands == 2 ? argv[optind + 1] : options.input + ".bmp";
    return ParseOutcome::Run;
}
