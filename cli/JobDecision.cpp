// DecideJob: the options read into a job, INPUT opened the way its format
// allows (row by row where it is stored so, whole otherwise), and the checks
// of both roads made in the order a job meets them.
#include "cli/JobDecision.h"

#include "base/SystemPaths.h"
#include "cli/CommandLine.h"
#include "cli/EdgeLatitudes.h"
#include "cli/OutputIsInput.h"
#include "cli/SlideOutcomes.h"
#include "cli/WholeByCodec.h"
#include "platform/kernel/SystemError.h"
#include "raster/PictureIo.h"
#include "slide/SlidePlan.h"

#include "cli/FillValue.h"
#include "cli/LoadedPictureRows.h"
#include "codec/AlphaAddedRows.h"
#include "codec/InputPicture.h"
#include "codec/OutputFormats.h"
#include "codec/SamplesAsWords.h"  // WordSample: the fill as words hold it
#include "cli/GeoSidecars.h"
#include "cli/MaskPageNote.h"
#include "codec/geo/SlidGeoReference.h"
#include "codec/tiff/TiffLayout.h"
#include "codec/tiff/TiffWriter.h"  // GdalNoDataText: the fill as the TIFF names it
#include "slide/SlideBand.h"        // kMostBandedRows

#include <sys/stat.h>
#include <cstdio>
#include <new>

namespace orvane {

namespace {
// Only whole regular files are read: a pipe, a terminal or a device is
// refused before anything is taken from it.
bool IsOtherThanFileOrFolder(const std::string& path) {
    struct stat info;
    return PathStatus(path.c_str(), info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// What the options alone say.
void ReadOptions(const SlideOptions& options, SlideJob& job) {
    job.input = options.input;
    job.output = options.output;
    job.latitudes = kDefaultLatitudes;
    if (options.latTop) job.latitudes.top = *options.latTop;
    if (options.latBottom) job.latitudes.bottom = *options.latBottom;
    if (options.outLatTop) job.latitudes.outTop = *options.outLatTop;
    // Rows are independent, so the batch command shares them among the
    // cores; the bytes are the same on any number of threads.
    job.threads = options.threads > 0 ? options.threads : DefaultThreadCount();
    // --format's, or the one OUTPUT's extension names.
    job.writer.format = options.format.value_or(codec::FormatOfPath(options.output));
    job.writer.jpegQuality = options.quality;
    job.writer.threads = job.threads;
    job.quiet = options.quiet;
    job.verbose = options.verbose;
}

// Where OUTPUT lies, from INPUT's georeference and the latitudes the slide
// uses (typed ones too): GeoTIFF tags in a TIFF, a world file beside the
// other formats (StateOutput). Nothing for an INPUT of no known place, nor
// for one whose georeference gives no usable band (a world file's metres
// taken for degrees of WGS 84 with no system stated) and whose latitudes were
// typed over it: its columns would be placed by the same mistake.
std::optional<SlideOutcome> PlaceOutput(const SlideOptions& options, SlideJob& job, int height) {
    if (!job.georeference) return std::nullopt;
    const bool typed = !job.fromFile.top && !job.fromFile.bottom;
    if (typed && !SoundBand(job.georeference->rows, height)) return std::nullopt;
    const Latitudes& used = job.latitudes;
    const codec::SlidBand band{used.top, used.bottom, used.outTop, height, job.fromFile.top && job.fromFile.bottom};
    try {
        job.writer.georeference =
            codec::SlidGeoReference(*job.georeference, band, job.writer.format == codec::OutputFormat::Tiff);
    } catch (const std::bad_alloc&) {
        return ReadFailed(options.input, {ReadProblem::OutOfMemory});
    }
    return std::nullopt;
}

// The latitudes of the slide of a width x height INPUT, once its height is
// known. With --verbose, also how many rows the slide leaves empty near the
// poles, as the dialog does: the plan's own rows beyond its latitude limit.
std::optional<SlideOutcome> SettleLatitudes(const SlideOptions& options, SlideJob& job, int width, int height) {
    Latitudes latitudes;
    if (std::optional<SlideOutcome> refused = EdgeLatitudesFor(options, job, height, latitudes)) return refused;
    job.latitudes = latitudes;
    if (std::optional<SlideOutcome> failed = PlaceOutput(options, job, height)) return failed;
    if (!job.verbose) return std::nullopt;
    const int empty = SlidePlan(width, height, latitudes.top, latitudes.bottom, latitudes.outTop).RowsBeyondLimit();
    if (empty > 0)
        std::fprintf(stderr, "%s%s: %d %s beyond the latitude limit near the poles left empty, of %d\n", kLineStart,
                     options.input.c_str(), empty, empty == 1 ? "row" : "rows", height);
    return std::nullopt;
}

// INPUT read whole into source.picture.
std::optional<SlideOutcome> LoadWhole(const SlideOptions& options, SlideSource& source) {
    if (const std::optional<ReadError> read = ReadWholeByCodec(source.picture, options.input)) {
        if (read->problem != ReadProblem::None) return ReadFailed(options.input, *read);
        return std::nullopt;
    }
    // That reader takes the system's narrow text, which on Windows is no UTF-8.
    ReadError error = ReadPictureFile(source.picture, NarrowSystemPath(options.input.c_str()).c_str(), FILE_SHARE_READ);
    error.systemError = platform::SystemErrorAsErrno(error.systemError);
    if (error.problem != ReadProblem::None) return ReadFailed(options.input, error);
    return std::nullopt;
}

// The whole road's latitudes, once the loaded picture's height is known; the
// slide plans its own output.
std::optional<SlideOutcome> PlanWhole(const SlideOptions& options, SlideJob& job, const VideoBuffer& picture) {
    job.road = SlideRoad::Whole;
    // The writer is handed the slid picture at once.
    job.writer.wholePicture = true;
    job.width = picture.m_width;
    job.height = picture.m_height;
    return SettleLatitudes(options, job, job.width, job.height);
}

using codec::OutputFormat;
using codec::RowsProblem;

// A format whose rows from the top go in by offset (BMP's, from the end of the
// file) takes them only in a file (or what stands for one); a pipe or a
// device takes the whole picture in order, as it always has.
bool RowsWritable(codec::OutputFormat format, const std::string& path) {
    struct stat info;
    return !codec::SeeksForRowsOnly(format) || PathStatus(path.c_str(), info) != 0 || S_ISREG(info.st_mode);
}

// The refusal of INPUT when it holds samples OUTPUT's format cannot keep
// (signed or float, to a format of colours), naming the format that would;
// nothing otherwise.
std::optional<SlideOutcome> SamplesRefused(const SlideOptions& options, const SlideJob& job, SlideSource& source) {
    codec::RowsStatus status;
    const std::unique_ptr<codec::SampleRows> rows = source.file->OpenSampleRows(status);
    if (rows == nullptr) return std::nullopt;
    const std::string cannotHold = codec::OutputSamplesProblem(job.writer.format, rows->Format());
    if (cannotHold.empty()) return std::nullopt;
    return OutputTooLarge(options.output, cannotHold);
}

// The refusal of a TIFF whose bands OUTPUT's format cannot keep, told from
// its header whatever road the job would take: bands beyond colour and alpha
// (near infrared beside RGB) to a format of colour alone, and bands only the
// colour words read, which show none but the colours, to any format; nothing
// otherwise. No band is left out of OUTPUT without a word.
std::optional<SlideOutcome> BandsRefused(const SlideOptions& options, const SlideJob& job, SlideSource& source) {
    TIFF* tiff = source.file->Tiff();
    if (tiff == nullptr) return std::nullopt;
    const codec::TiffLayout layout = codec::TiffLayoutOf(tiff);
    if (layout.road == codec::TiffRoad::Samples && !layout.format.ColourOnly()) {
        const std::string cannotHold = codec::OutputSamplesProblem(job.writer.format, layout.format);
        if (!cannotHold.empty()) return OutputTooLarge(options.output, cannotHold);
    }
    if (layout.road == codec::TiffRoad::Words && layout.hiddenBands > 0)
        return OutputTooLarge(options.output, std::string("the picture holds ") + layout.holds + " and " +
                                                  std::to_string(layout.hiddenBands) +
                                                  (layout.hiddenBands == 1 ? " more band" : " more bands") +
                                                  ", of which only the colours are read");
    return std::nullopt;
}

// The checks both streaming roads share before OUTPUT is touched: INPUT's
// size, its latitudes, and an output width OUTPUT's format holds.
std::optional<SlideOutcome> PlanSlide(const SlideOptions& options, SlideJob& job, int width, int height) {
    if (width < 2 || height < 2) return ReadFailed(options.input, {ReadProblem::PictureTooSmall, 0, width, height});
    if (std::optional<SlideOutcome> refused = SettleLatitudes(options, job, width, height)) return refused;
    job.width = width;
    job.height = height;
    const Latitudes& latitudes = job.latitudes;
    job.outWidth = SlidePlan(width, height, latitudes.top, latitudes.bottom, latitudes.outTop).OutputWidth();
    if (job.outWidth < 2) return NothingToSlide();
    const std::string tooLarge = codec::OutputSizeProblem(job.writer.format, job.outWidth, height);
    if (!tooLarge.empty()) return OutputTooLarge(options.output, tooLarge);
    return std::nullopt;
}

// `rows`, in their own samples, to a format that keeps them: refused when
// the format cannot hold them or --fill does not fit them.
std::optional<SlideOutcome> DecideSamples(const SlideOptions& options, SlideJob& job, SlideSource& source,
                                          std::unique_ptr<codec::SampleRows> rows) {
    const SampleFormat read = rows->Format();
    const std::string cannotHold = codec::OutputSamplesProblem(job.writer.format, read);
    if (!cannotHold.empty()) return OutputTooLarge(options.output, cannotHold);
    if (options.fill) {
        const std::string problem = FillProblem(read.type, *options.fill);
        if (!problem.empty()) return FillRefused(options.input, problem, read);
    }
    // INPUT's own no-data value, where its samples can hold it, stands for
    // no picture too: the slide's voids and its outside are one value, the
    // one declared; --fill's replaces it in both.
    const std::optional<double> noData = HeldNoData(read.type, job.noData);
    const double fill = options.fill.value_or(noData.value_or(DefaultFill(read.type)));
    // Where nothing names a value for no picture, an unsigned picture's own
    // data may hold any: a colour picture keeps, as it always has, a
    // transparent outside, and so does a grey one in a TIFF (a PNG declares
    // no value, and height-map tools want one channel there); signed and
    // float pictures get the fill that GIS tools mask. A picture of more
    // bands keeps every band its file names, and gains the same alpha after
    // them.
    const bool named = options.fill || noData;
    if (!read.HasAlpha() && !read.IsQuantity() && !named && (!read.IsGrey() || job.writer.format == OutputFormat::Tiff))
        rows = codec::AlphaAddedRows(std::move(rows));
    const SampleFormat written = rows->Format();
    if (std::optional<SlideOutcome> refused = PlanSlide(options, job, rows->Width(), rows->Height())) return refused;
    job.road = SlideRoad::Samples;
    job.read = read;
    job.fill = fill;
    job.noData = noData;
    job.writer.samples = written;
    // A format of colour words holds them as 8-bit colour.
    const bool words = !codec::KeepsSamples(job.writer.format);
    const double filled = words ? codec::WordSample(read.type, fill) : fill;
    if (!written.HasAlpha() || noData) job.writer.noData = filled;
    if (job.verbose)
        std::fprintf(
            stderr, "%s%s: %s, written as %s%s%s\n", kLineStart, options.input.c_str(), Described(read).c_str(),
            words ? "8-bit colour" : Described(written).c_str(),
            written.HasAlpha()
                ? ", transparent where the slide leaves no picture"
                : (", filled with " + codec::GdalNoDataText(filled) + " where the slide leaves no picture").c_str(),
            noData ? (", its no-data value " + codec::GdalNoDataText(*noData) + " blended with nothing").c_str() : "");
    source.samples = std::move(rows);
    return std::nullopt;
}

// A picture only decoded whole: to a format that keeps samples, its loaded
// pixels go the samples' way, and so they do to the others with a no-data
// value their 8-bit colours hold, where the rows can go a band at a time;
// otherwise the whole road.
std::optional<SlideOutcome> DecideWhole(const SlideOptions& options, SlideJob& job, SlideSource& source) {
    if (std::optional<SlideOutcome> failed = LoadWhole(options, source)) {
        if (failed->code == kExitRead)
            if (std::optional<SlideOutcome> refused = SamplesRefused(options, job, source)) return refused;
        return failed;
    }
    const OutputFormat format = job.writer.format;
    const bool voidsKept = HeldNoData(SampleType::U8, job.noData) && RowsWritable(format, options.output) &&
                           source.picture.m_height < kMostBandedRows;
    if (codec::KeepsSamples(format) || voidsKept)
        return DecideSamples(options, job, source, LoadedPictureRows(source.picture));
    return PlanWhole(options, job, source.picture);
}

// The road OUTPUT's format and INPUT's storage give.
std::optional<SlideOutcome> DecideRoad(const SlideOptions& options, SlideJob& job, SlideSource& source) {
    const OutputFormat format = job.writer.format;
    codec::RowsStatus status;
    if (codec::KeepsSamples(format)) {
        std::unique_ptr<codec::SampleRows> rows = source.file->OpenSampleRows(status);
        if (rows == nullptr) {
            if (status.problem == RowsProblem::Whole) return DecideWhole(options, job, source);
            return RowsReadFailed(options.input, status);
        }
        return DecideSamples(options, job, source, std::move(rows));
    }

    if (!RowsWritable(format, options.output)) return DecideWhole(options, job, source);
    // A no-data value its colours hold takes the samples' road, whose slide
    // blends none into a colour, and is written as words.
    if (job.noData) {
        std::unique_ptr<codec::SampleRows> samples = source.file->OpenSampleRows(status);
        if (samples != nullptr && HeldNoData(samples->Format().type, job.noData) && samples->Height() < kMostBandedRows)
            return DecideSamples(options, job, source, std::move(samples));
    }
    std::unique_ptr<codec::PictureRows> rows = source.file->OpenPictureRows(status);
    if (rows == nullptr) {
        if (status.problem == RowsProblem::Whole) return DecideWhole(options, job, source);
        // Signed and float samples are no colours; the formats that keep them are named.
        if (status.problem == RowsProblem::NotAPicture)
            if (std::optional<SlideOutcome> refused = SamplesRefused(options, job, source)) return refused;
        return RowsReadFailed(options.input, status);
    }
    // Past 2^24 rows only the plain slide keeps the sampler's rounding.
    if (rows->Height() >= kMostBandedRows) {
        rows.reset();
        return DecideWhole(options, job, source);
    }
    if (std::optional<SlideOutcome> refused = PlanSlide(options, job, rows->Width(), rows->Height())) return refused;
    job.road = SlideRoad::Words;
    source.words = std::move(rows);
    return std::nullopt;
}

// The files beside OUTPUT, once the job is decided: those that state its
// place and its no-data value where its format has no room for them, and
// the old ones of their names that would tell of it what only the file it
// replaces held (cli/GeoSidecars.h).
std::optional<SlideOutcome> StateOutput(const SlideOptions& options, SlideJob& job) {
    OutputStatements said;
    said.geo = job.writer.georeference;
    if (job.road == SlideRoad::Samples && job.noData) {
        // Every band but alpha holds it; colour words are three.
        const SampleFormat& written = job.writer.samples;
        said.noData = job.writer.noData;
        said.dataBands = codec::KeepsSamples(job.writer.format) ? written.channels - (written.HasAlpha() ? 1 : 0) : 3;
    }
    try {
        job.sidecars = GeoSidecars(job.output, job.writer.format, said);
    } catch (const std::bad_alloc&) {
        return ReadFailed(options.input, {ReadProblem::OutOfMemory});
    }
    return std::nullopt;
}
}  // namespace

std::optional<SlideOutcome> DecideJob(const SlideOptions& options, SlideJob& job, SlideSource& source) {
    if (IsOtherThanFileOrFolder(options.input)) return NotARegularFile(options.input);
    ReadOptions(options, job);
    source.file.emplace(options.input);
    if (std::optional<SlideOutcome> refused = OutputIsInput(options, source)) return refused;
    if (std::optional<SlideOutcome> refused = FindFileLatitudes(options, job, source)) return refused;
    if (std::optional<SlideOutcome> refused = BandsRefused(options, job, source)) return refused;
    // Told while the TIFF libtiff opened is at hand (a row reader takes it),
    // said once the job goes ahead.
    const std::string maskNote = MaskPageNote(options.input, source.file->Tiff());
    if (std::optional<SlideOutcome> refused = DecideRoad(options, job, source)) return refused;
    if (std::optional<SlideOutcome> failed = StateOutput(options, job)) return failed;
    if (!maskNote.empty()) std::fprintf(stderr, "%s\n", maskNote.c_str());
    return std::nullopt;
}

}  // namespace orvane
