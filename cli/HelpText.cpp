// The help text, the version line and the usage-problem line of orvane-slide.
#include "cli/HelpText.h"

#include "cli/ExitCode.h"
#include "cli/SlideOptions.h"
#include "slide/Latitudes.h"

namespace {
// What the picture decoder reads: the system's own on Windows, ours elsewhere.
#ifdef _WIN32
constexpr const char* kReadableFormats = "BMP, JPEG, GIF or ICO";
#else
constexpr const char* kReadableFormats = "BMP, JPEG, PNG, GIF,\nICO, TIFF, WebP or TGA";
#endif
// How OUTPUT is written (cli/OutputReplacement.h): replaced whole, through a
// temporary file the system names its own way on each platform.
#ifdef _WIN32
constexpr const char* kOutputReplacement =
    "OUTPUT is replaced only once the whole picture is written, through a\n"
    "temporary file beside it: a failed or interrupted job leaves it as it was.\n"
    "A device is written in place.\n";
#else
constexpr const char* kOutputReplacement =
    "OUTPUT is replaced only once the whole picture is written, through a hidden\n"
    "temporary file beside it: a failed or interrupted job leaves it as it was.\n"
    "A symbolic link keeps pointing at the file replaced; a device or a FIFO is\n"
    "written in place.\n";
#endif
}  // namespace

void PrintHelp(std::FILE* out) {
    const orvane::Latitudes& defaults = orvane::kDefaultLatitudes;
    std::fprintf(out,
                 "Usage: orvane-slide [--lat-top DEG] [--lat-bottom DEG] [--out-lat-top DEG] INPUT [OUTPUT]\n"
                 "\n"
                 "Slides a map in equirectangular projection to another latitude. INPUT covers\n"
                 "the latitudes from its top edge to its bottom edge; its top edge moves to the\n"
                 "output latitude, and every row is rescaled by cos(input latitude) divided by\n"
                 "cos(output latitude), so that it keeps its true length on the sphere. The\n"
                 "result is written to OUTPUT as an uncompressed 32-bit .bmp file; without\n"
                 "OUTPUT, to INPUT with \".bmp\" appended. INPUT may be a %s picture;\n"
                 "it must be a regular file (a pipe or a device is refused). Any number of\n"
                 "jobs may read the same INPUT at once.\n"
                 "%s"
                 "\n"
                 "Options:\n"
                 "  --lat-top DEG       latitude of INPUT's top edge, in degrees (default %g)\n"
                 "  --lat-bottom DEG    latitude of INPUT's bottom edge (default %g)\n"
                 "  --out-lat-top DEG   latitude the top edge moves to (default %g)\n"
                 "  --threads N         threads sharing the slide, 1 to %d (default: one per core)\n"
                 "  -h, --help          show this help and exit\n"
                 "  -V, --version       show the version and exit\n"
                 "A value may follow its option as the next argument, negative ones too\n"
                 "(--lat-bottom -35), or after an equals sign (--lat-bottom=-35).\n"
                 "\n"
                 "Exit status:\n"
                 "  %d  the picture was written\n"
                 "  %d  INPUT could not be read as a picture (the line says why)\n"
                 "  %d  the command line was wrong\n"
                 "  %d  the slide made no picture: every row lies beyond the latitude limit near\n"
                 "     the poles, the output would be narrower than 2 pixels or larger than a\n"
                 "     picture may be, or a latitude is not a finite number\n"
                 "  %d  OUTPUT could not be written (the line says why)\n"
                 "  %d  there was not enough memory for the picture\n"
                 "\n"
                 "Example: a map of the band from 60 degrees north to 60 degrees south, moved\n"
                 "ten degrees north:\n"
                 "  orvane-slide --lat-top 60 --lat-bottom -60 --out-lat-top 70 band.jpg band-north.bmp\n",
                 kReadableFormats, kOutputReplacement, defaults.top, defaults.bottom, defaults.outTop, kMostThreads, kExitSuccess, kExitRead,
                 kExitUsage, kExitNoPicture, kExitWrite, kExitMemory);
}

void PrintVersion(std::FILE* out) { std::fprintf(out, "orvane-slide %s\n", ORVANE_VERSION); }

void PrintUsageProblem(std::FILE* out, const std::string& problem) {
    std::fprintf(out, "orvane-slide: %s (see orvane-slide --help)\n", problem.c_str());
}
