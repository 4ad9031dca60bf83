// The help text, the version line and the usage-problem line of orvane-slide.
#include "cli/HelpText.h"

#include "cli/CommandLine.h"
#include "cli/ExitCode.h"
#include "cli/SlideOptions.h"
#include "slide/Latitudes.h"

#include "base/MemoryBudget.h"
#include "base/SizeText.h"
#include "codec/OutputFormats.h"
#include "codec/jpeg/JpegWriter.h"  // LargestJpegSide
#include "raster/PictureMessages.h"

#include <cstddef>
#include <string>
#include <vector>

namespace orvane {

namespace {
// What the command reads and writes: our own readers and writers.
// Windows has the same readers, the pictures read whole decoded by the same
// decoder.
constexpr const char* kInput =
    "may be a BMP, JPEG, PNG, GIF, ICO, TIFF, WebP or TGA picture; it must be a\n"
    "regular file (a pipe or a device is refused). Any number of jobs may read the\n"
    "same INPUT at once.\n";
// What PNG and TIFF keep of INPUT's samples, and what BMP and JPEG hold.
constexpr const char* kSamplesKept =
    "PNG and TIFF keep INPUT's samples: grey, grey + alpha, RGB or RGBA, at 8 or\n"
    "16 bits; TIFF also unsigned 32-bit, signed 16- and 32-bit, and 32- and 64-bit\n"
    "float (height maps, elevation rasters, counts), with its SampleFormat. Alpha,\n"
    "partial alpha too, is kept (straight, unassociated), and where the slide has\n"
    "no picture is transparent; a colour picture without alpha gains one for that,\n"
    "and so does a grey one in a TIFF. A signed or float picture, a grey one in a\n"
    "PNG, one with a no-data value, or any picture given --fill, gets the fill\n"
    "value there instead, which a TIFF names in its GDAL_NODATA tag so that GIS\n"
    "tools mask it. Values between two columns are blended in double precision\n"
    "and rounded to the nearest (64-bit float kept in double).\n"
    "BMP, uncompressed 32-bit, and JPEG hold 8-bit colour: 16-bit samples are\n"
    "rounded to 8 bits, and signed, float or 32-bit samples are refused (status 4)\n"
    "with the advice to write .tif. BMP keeps alpha in its pixels; JPEG drops it,\n"
    "so transparent parts show black; in both, where the slide has no picture is\n"
    "magenta, or INPUT's no-data value where it has one (below).\n"
    "\n"
    "INPUT's no-data value (its GDAL_NODATA tag) marks voids, which are no\n"
    "samples: a value slid from a void, alone or with a real sample beside it,\n"
    "is a void too, so that no height is ever made of a void. In every format,\n"
    "voids are written as that value (in BMP and JPEG, brought to 8 bits), and so\n"
    "is the outside (with alpha, its colours); a TIFF declares it in its tag, PNG,\n"
    "JPEG and BMP in GDAL's sidecar out.png.aux.xml, for each band but alpha.\n"
    "With --fill, both are the value given. A picture whose file declares no value\n"
    "is never given one its own data may hold: an unsigned one's TIFF gains alpha\n"
    "instead.\n"
    "\n"
    "A TIFF's bands are what its file names them: a sample past the colours is\n"
    "alpha only where ExtraSamples says associated or unassociated; one it leaves\n"
    "unspecified, or one with no ExtraSamples, is data (near infrared beside RGB),\n"
    "blended as a colour. A TIFF OUTPUT keeps every band, up to 64, each with its\n"
    "ExtraSamples as INPUT named it (alpha, when one is gained, comes last); PNG,\n"
    "BMP and JPEG refuse such a picture (status 4), naming .tif.\n";
// The first paragraph on OUTPUT's formats, its lists from the table of
// formats (codec/OutputFormats), wrapped as the rest of the help is.
std::string OutputFormatsParagraph();
// The paragraph on the sizes each road takes, its numbers from the memory
// budget, the whole picture's limit and the formats' own; its lines broken
// by hand, where the numbers of today end them.
std::string OutputSizesParagraph();
// The --format line, its names from the table of formats.
std::string FormatOptionLine();
constexpr const char* kFormatOption =
    "  --quality N         JPEG quality, %d to %d (default %d); it applies to JPEG\n"
    "                      only, the other formats ignore it\n"
    "  --fill VALUE        where the slide leaves no picture, in a PNG or TIFF\n"
    "                      without alpha, or in any format for an INPUT with a\n"
    "                      no-data value: a value INPUT's samples hold (default:\n"
    "                      INPUT's no-data value; without one, 0 unsigned,\n"
    "                      -32768 signed 16-bit, -2147483648 signed 32-bit,\n"
    "                      nan for float)\n"
    "  --no-georeference   write no georeference for OUTPUT (below)\n"
    "  -q, --quiet         no progress line\n";
constexpr const char* kProgress =
    "On a terminal, a job that runs longer than a second tells how many rows are\n"
    "done in one line on standard error, redrawn in place and erased at the end;\n"
    "nothing is drawn with --quiet or when standard error is not a terminal.\n"
    "\n";
constexpr const char* kLatitudeOptions =
    "  --lat-top DEG       latitude of INPUT's top edge, in degrees (default: from\n"
    "                      INPUT's georeference, below; without one, %g)\n"
    "  --lat-bottom DEG    latitude of INPUT's bottom edge (default: from INPUT's\n"
    "                      georeference; without one, %g)\n";
constexpr const char* kGeoreference =
    "A latitude not typed comes from INPUT's georeference, when it has one: its\n"
    "own GeoTIFF tags (ModelTiepoint with ModelPixelScale, or ModelTransformation;\n"
    "pixel-is-area or pixel-is-point), GDAL's sidecar INPUT.aux.xml (its SRS,\n"
    "GeoTransform and first band's NoDataValue, in the order GDAL takes them), or\n"
    "a world file beside it: for map.png the first of map.pgw, map.pngw and\n"
    "map.wld (the extension's first and last letters and \"w\", the whole\n"
    "extension and \"w\", or \"wld\"; in the extension's case, then in lower\n"
    "case), in the sidecar's coordinate system or a map.prj's, else in degrees\n"
    "of WGS 84. Coordinate systems are read by PROJ (EPSG codes, the keys of a\n"
    "geographic system or a Plate Carree, WKT, PROJ strings, IAU codes), latitudes\n"
    "in degrees whatever the unit; a system whose rows are equally spaced in\n"
    "latitude is read: geographic, any unit, datum or body, and Plate Carree\n"
    "(EPSG:4087, 32662, IAU equirectangular). The top edge is then the top of\n"
    "the first row, the bottom edge the bottom of the last: the slide is the one\n"
    "those latitudes typed would give. A typed latitude always wins. Any other\n"
    "system (Mercator, UTM, Lambert, sinusoidal, a rotated pole), or a\n"
    "georeference that is rotated, unreadable or reaches beyond a pole, is\n"
    "refused (status 2, the system named) unless both latitudes are typed;\n"
    "without a georeference the defaults apply.\n"
    "OUTPUT of a georeferenced INPUT is georeferenced too: each pixel keeps\n"
    "INPUT's size and the same west edge, and the top edge lies at --out-lat-top\n"
    "(with typed latitudes, rows of their height); a TIFF in its GeoTIFF tags\n"
    "(INPUT's coordinate system, WGS 84 for a world file, pixel-is-area; a system\n"
    "with no EPSG code in out.tif.aux.xml), a PNG, JPEG or BMP in a world file\n"
    "beside it (out.pgw, out.jgw, out.bpw) with out.prj and out.png.aux.xml (which\n"
    "GDAL reads) for a system other than WGS 84 degrees, replaced with OUTPUT;\n"
    "--no-georeference writes none, and none is made up for an INPUT without\n"
    "one, or with one whose band reaches beyond a pole. Old sidecars of OUTPUT's\n"
    "name that GDAL would read for it and the job does not write\n"
    "(out.png.aux.xml, world files, a TIFF's too when it has no tags, out.tab\n"
    "beside a JPEG or TIFF with no place) are removed with OUTPUT, and kept when\n"
    "the job fails; --verbose names them. A GeoTIFF DEM slid so is hillshaded as\n"
    "it is:\n"
    "  orvane-slide --out-lat-top 45 dem.tif dem-north.tif\n"
    "  gdaldem hillshade dem-north.tif shade.tif\n"
    "\n";
constexpr const char* kHeightMapExample =
    "A float elevation raster in a GeoTIFF, its latitudes from its tags, kept as\n"
    "32-bit float with NaN where the slide leaves no picture:\n"
    "  orvane-slide --out-lat-top 45 dem.tif dem-north.tif\n";
// How OUTPUT is written (cli/OutputReplacement.h): replaced whole, through a
// temporary file the system names its own way on each platform.
#ifdef _WIN32
constexpr const char* kOutputReplacement =
    "OUTPUT is replaced only once the whole picture is written, through a new\n"
    "hidden file beside it, moved over it once on the disk: a failed or\n"
    "interrupted job leaves it as it was. A device (such as NUL) is written in\n"
    "place.\n";
#else
constexpr const char* kOutputReplacement =
    "OUTPUT is replaced only once the whole picture is written, through a new\n"
    "file beside it, unnamed until then where the file system allows: a failed\n"
    "or interrupted job, even by kill -9, leaves it as it was. A symbolic link\n"
    "keeps pointing at the file replaced; a device, a FIFO or a pipe (such as\n"
    "/dev/stdout) is written in place.\n";
#endif
// The one OUTPUT never written, on every platform (cli/OutputIsInput.h).
constexpr const char* kOutputNotInput =
    "OUTPUT is never INPUT itself: the same file, by any path or link, is refused\n"
    "(status 2) before anything is read.\n";

// The help's lines are at most this long.
constexpr std::size_t kLineLength = 79;

// `words` filled into lines of at most kLineLength characters: the first
// after `first`, the rest after `indent` spaces; each ends in a newline.
std::string Wrapped(const std::string& first, const std::string& words, std::size_t indent) {
    // `first` brings its own spacing, so the line counts as empty although it may hold text: the
    // first word joins it without a space and is never moved down.
    std::string text, line = first;
    bool lineEmpty = true;
    std::size_t at = 0;
    while (at < words.size()) {
        std::size_t end = words.find(' ', at);
        // The last word has no space after it; ending it at the text's size puts `at` past the
        // end, which stops the loop.
        if (end == std::string::npos) end = words.size();
        const std::string word = words.substr(at, end - at);
        at = end + 1;
        // The 1 is the space before the word: a line of 70 takes a word of 8, making 79, while a
        // word of 9 starts the next line. A word longer than a whole line is left unbroken, since
        // an empty line takes whatever comes.
        if (!lineEmpty && line.size() + 1 + word.size() > kLineLength) {
            text += line + "\n";
            line = std::string(indent, ' ');
            lineEmpty = true;
        }
        line += (lineEmpty ? "" : " ") + word;
        lineEmpty = false;
    }
    // The loop stores a line only when the next word does not fit, so the last one is still
    // waiting here; without words the result is `first` and a newline.
    return text + line + "\n";
}

// "a, b, c or d"; `last` goes between the last two.
std::string Listed(const std::vector<std::string>& items, const char* last) {
    std::string text;
    // The separator goes before an item, and the first is tested before the last so that a list of
    // one gets none. With " or ", the items a, b, c give "a, b or c", a and b give "a or b", and
    // no items give an empty text.
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? last : ", ") + items[i];
    return text;
}

std::string OutputFormatsParagraph() {
    using codec::OutputFormatRow;
    // ".bmp, .png, .tif or .tiff, .jpg or .jpeg": a format's names together.
    std::vector<std::string> formats;
    // Listed runs twice: with " or " inside one format, and below with ", " as the last separator
    // too, so that in the list an "or" joins names of the same format only.
    for (const OutputFormatRow* row : codec::OutputFormatsListed()) {
        std::vector<std::string> names;
        // The names are an array ended by a null pointer and carry no dot, so each gets one here.
        for (const char* const* each = row->names; *each != nullptr; ++each) names.push_back(std::string(".") + *each);
        formats.push_back(Listed(names, " or "));
    }
    // What the help says of the default comes from its row, so it follows kDefaultOutputFormat;
    // the row needs at least one name, as names[0] is shown as the extension appended.
    const OutputFormatRow& fallback = codec::RowOf(codec::kDefaultOutputFormat);
    // Wrapped breaks at spaces and does not count a newline as the end of a line, so kSamplesKept,
    // already broken by hand, is added after the filling; the extra newline makes the blank line
    // between the two.
    return Wrapped("",
                   "The result is written to OUTPUT in the format its extension names, in any case: " +
                       Listed(formats, ", ") + "; any other extension, or none, gives " + fallback.name +
                       ". Without OUTPUT, it goes to INPUT with \"." + fallback.names[0] +
                       "\" appended (with --format, \".\" and the format's name).",
                   0) +
           "\n" + kSamplesKept;
}

std::string OutputSizesParagraph() {
    return "\n"
           "A picture stored row by row (baseline JPEG, PNG not interlaced, BMP, TIFF in\n"
           "strips or tiles) is read, slid and written a band of rows at a time, whatever\n"
           "its height: its rows take at most " +
           BytesText(kBudgetBands * kBandBytes) + ", or about " + std::to_string(kBudgetRows) +
           " rows when one is wider\n"
           "than that allows, on any number of threads. Any other is read whole, up to\n" +
           WholePictureSizeText() + ". A picture too large for OUTPUT's format (a BMP of more than\n" +
           codec::BmpFileLimitText() + ", a JPEG wider or higher than " + std::to_string(codec::LargestJpegSide()) +
           ") is refused before anything is\n"
           "written. A file that is damaged or cut short (the libraries' warnings of\n"
           "data skipped or made up included) is refused, never passed off as a picture.\n";
}

std::string FormatOptionLine() {
    return Wrapped("  --format FORMAT     ",
                   "write " + Listed(codec::OutputFormatNames(), " or ") + ", whatever OUTPUT's extension", 22);
}
}  // namespace

void PrintHelp(std::FILE* out) {
    const Latitudes& defaults = kDefaultLatitudes;
    std::fprintf(out,
                 "Usage: orvane-slide [OPTION]... INPUT [OUTPUT]\n"
                 "\n"
                 "Slides a map in equirectangular projection to another latitude. INPUT covers\n"
                 "the latitudes from its top edge to its bottom edge; its top edge moves to the\n"
                 "output latitude, and every row is rescaled by cos(input latitude) divided by\n"
                 "cos(output latitude), so that it keeps its true length on the sphere. INPUT\n"
                 "%s"
                 "\n"
                 "%s%s",
                 kInput, OutputFormatsParagraph().c_str(), OutputSizesParagraph().c_str());
    std::fprintf(out, "\n%s%s", kOutputReplacement, kOutputNotInput);
    std::fprintf(out,
                 "\n"
                 "Options:\n");
    std::fprintf(out, kLatitudeOptions, defaults.top, defaults.bottom);
    std::fprintf(out,
                 "  --out-lat-top DEG   latitude the top edge moves to (default %g)\n"
                 "  --threads N         threads sharing the slide, 1 to %d (default: one per core)\n",
                 defaults.outTop, kMostThreads);
    std::fputs(FormatOptionLine().c_str(), out);
    std::fprintf(out, kFormatOption, codec::kLeastJpegQuality, codec::kMostJpegQuality, codec::kDefaultJpegQuality);
    std::fprintf(out,
                 "  -v, --verbose       tell on standard error the latitudes of the slide and\n"
                 "                      where they came from, and how many rows near the poles\n"
                 "                      the slide leaves empty\n"
                 "  -h, --help          show this help and exit\n"
                 "  -V, --version       show the version and exit\n"
                 "A value may follow its option as the next argument, negative ones too\n"
                 "(--lat-bottom -35), or after an equals sign (--lat-bottom=-35). Latitudes run\n"
                 "from -90 to 90 degrees, the poles included; one beyond a pole is refused.\n"
                 "\n"
                 "%s%s"
                 "Exit status:\n"
                 "  %d  the picture was written\n"
                 "  %d  INPUT could not be read as a picture (the line says why)\n"
                 "  %d  the command line was wrong, or INPUT's georeference gives no latitudes\n"
                 "     and they were not typed\n"
                 "  %d  the slide made no picture: every row lies beyond the latitude limit near\n"
                 "     the poles, the output would be narrower than 2 pixels or larger than a\n"
                 "     picture may be, or a latitude is not a finite number\n"
                 "  %d  OUTPUT could not be written (the line says why)\n"
                 "  %d  there was not enough memory for the picture\n"
                 "\n"
                 "Example: a map of the band from 60 degrees north to 60 degrees south, moved\n"
                 "ten degrees north:\n"
                 "  orvane-slide --lat-top 60 --lat-bottom -60 --out-lat-top 70 band.jpg band-north.bmp\n"
                 "%s",
                 kGeoreference, kProgress, kExitSuccess, kExitRead, kExitUsage, kExitNoPicture, kExitWrite, kExitMemory,
                 kHeightMapExample);
}

void PrintVersion(std::FILE* out) { std::fprintf(out, "orvane-slide %s\n", ORVANE_VERSION); }

void PrintUsageProblem(std::FILE* out, const std::string& problem) {
    std::fprintf(out, "%s%s (see orvane-slide --help)\n", kLineStart, problem.c_str());
}

}  // namespace orvane
