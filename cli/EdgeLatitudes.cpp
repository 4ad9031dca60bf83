// EdgeLatitudes: the latitudes from INPUT's file completed with INPUT's
// height: its first row's top edge, and its last row's bottom edge, so that
// the slide is the one those latitudes typed would give.
#include "cli/EdgeLatitudes.h"

#include "cli/CommandLine.h"
#include "cli/SlideJob.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace orvane {

namespace {
// A latitude this close beyond a pole is the pole, missed by rounding (a
// world file's centre and half a row seldom add up exactly).
constexpr double kPoleSlack = 1e-9;

// The shortest text that reads back as `value`.
std::string Degrees(double value) {
    char text[32];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// `latitude` within the poles, or false when beyond them by more than rounding.
bool OnTheGlobe(double& latitude) {
    if (!std::isfinite(latitude) || std::fabs(latitude) > 90.0 + kPoleSlack) return false;
    latitude = std::fmax(-90.0, std::fmin(90.0, latitude));
    return true;
}

std::string Origin(bool typed, bool fromFile, const FileLatitudes& file) {
    if (typed) return "typed";
    return fromFile ? "from " + file.source : "the default";
}
}  // namespace

std::string GeoreferenceRefusal(const SlideOptions& options, const std::string& reason) {
    return kLineStart + options.input + ": " + reason + "; give --lat-top and --lat-bottom to slide it all the same";
}

std::optional<SlideOutcome> EdgeLatitudesFor(const SlideOptions& options, const SlideJob& job, int height,
                                             Latitudes& latitudes) {
    latitudes = job.latitudes;
    const FileLatitudes& file = job.fromFile;
    if (file.top) latitudes.top = file.rows.top;
    if (file.bottom) latitudes.bottom = file.rows.BottomOf(height);
    if ((file.top && !OnTheGlobe(latitudes.top)) || (file.bottom && !OnTheGlobe(latitudes.bottom))) {
        return SlideOutcome{kExitUsage, GeoreferenceRefusal(options, "the latitudes from " + file.source +
                                                                         " run from " + Degrees(file.rows.top) +
                                                                         " to " + Degrees(file.rows.BottomOf(height)) +
                                                                         " degrees over its " + std::to_string(height) +
                                                                         " rows, beyond a pole")};
    }
    if (job.verbose)
        std::fprintf(stderr, "%s%s: top edge at %s degrees (%s), bottom edge at %s (%s), moved to %s\n", kLineStart,
                     options.input.c_str(), Degrees(latitudes.top).c_str(),
                     Origin(options.latTop.has_value(), file.top, file).c_str(), Degrees(latitudes.bottom).c_str(),
                     Origin(options.latBottom.has_value(), file.bottom, file).c_str(),
                     Degrees(latitudes.outTop).c_str());
    return std::nullopt;
}

}  // namespace orvane
