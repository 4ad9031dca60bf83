// OutputFormats: the one table of the batch command's output formats, a row
// a format: its names, what samples it holds, the sizes it holds and how its
// writer is opened. Choosing a format from a path or a --format value, the
// refusals before a job starts and the help text all read it, so that a new
// format is one row here and one writer file.
#pragma once

#include "codec/PictureWriter.h"
#include "base/SampleFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvane::codec {

// A writer of a width x height picture (each side at least 1) into the file
// open at `descriptor`, just made or emptied, which it borrows: the file must
// outlive the writer. Null with `error` set to an errno when it cannot.
using WriterOpener = std::unique_ptr<PictureWriter> (*)(int descriptor, int width, int height,
                                                        const WriterSettings& settings, int& error);

// What a format's writer needs of its file.
enum class FileAccess {
    InOrder,       // written front to back: a file, a device or a pipe alike
    SeeksForRows,  // rows stored from the bottom: a band at a time needs a file
                   // that seeks, a whole picture is written in order
    Seeks,         // goes back to earlier bytes: a file that seeks, always
};

struct OutputFormatRow {
    OutputFormat format;
    const char* name;     // "PNG"
    const char* article;  // "a PNG", as the messages name one file of it
    // Its --format names and OUTPUT's extensions (without the dot), in any
    // case; the first is the one the messages suggest and a made-up OUTPUT
    // gets. Null-terminated.
    const char* const* names;
    // The sample types a picture may have for this format to take it.
    bool (*takesType)(SampleType type);
    // Whether it keeps bands beyond colour and alpha (data bands, alpha not
    // last), up to kMostBands; the others hold colour alone.
    bool keepsBands;
    // True when the writer is handed the picture's own samples
    // (WriteSamples); false when it is handed 8-bit RGBA words (Write).
    bool keepsSamples;
    // What its files hold, as a refusal says it: "8-bit colour".
    const char* holds;
    // Whether a width x height picture fits, for sides of at least 1.
    bool (*fits)(std::int64_t width, std::int64_t height);
    // The limit in words: "a PNG is at most 2147483647 pixels a side".
    std::string (*limit)();
    FileAccess access;
    WriterOpener open;
};

// The rows, for a range-based for.
struct OutputFormatList {
    const OutputFormatRow* first;
    std::size_t count;
    const OutputFormatRow* begin() const { return first; }
    const OutputFormatRow* end() const { return first + count; }
};

// Why the writer of settings.format would refuse a width x height picture,
// told before any file is made: EINVAL for a side below 1 or samples the
// format does not keep, EFBIG for a size it does not hold; 0 for none.
int WriterRefusal(const WriterSettings& settings, int width, int height);

// The writer of settings.format into the file open at `descriptor`, as its
// row opens it: WriterRefusal's errno, or ESPIPE for a file that cannot seek
// when the writer needs one (NeedsSeeking).
std::unique_ptr<PictureWriter> OpenPictureWriter(int descriptor, int width, int height, const WriterSettings& settings,
                                                 int& error);

// Whether the writer opened with `settings` needs a file that seeks: OUTPUT
// is then opened only if it can (codec/FileOutput.h's CreateOutputFile).
bool NeedsSeeking(const WriterSettings& settings);

// Every output format, in the order a refusal suggests them.
OutputFormatList OutputFormatRows();
const OutputFormatRow& RowOf(OutputFormat format);

// The format OUTPUT gets when its extension names none.
inline constexpr OutputFormat kDefaultOutputFormat = OutputFormat::Bmp;

// Empty when a picture read in `samples` can be written as `format`;
// otherwise the reason, naming what the format holds and the formats that
// would take it.
std::string OutputSamplesProblem(OutputFormat format, SampleFormat samples);
// Empty when `format` can be written to a pipe, a FIFO or a socket (BMP as
// a whole picture); otherwise the reason, naming the formats that can.
std::string OutputStreamProblem(OutputFormat format);
// True for the formats that keep a picture's own samples, written with
// WriteSamples; the others take 8-bit colour words.
inline bool KeepsSamples(OutputFormat format) { return RowOf(format).keepsSamples; }
// Whether `format` writes a band at a time only into a file that seeks but a
// whole picture into any: the whole-picture road then takes a pipe.
inline bool SeeksForRowsOnly(OutputFormat format) { return RowOf(format).access == FileAccess::SeeksForRows; }

// The formats in the order the help lists them: the default first, then the
// rest in the table's order.
std::vector<const OutputFormatRow*> OutputFormatsListed();

// The largest BMP file, as the help and the refusals say it: "4 GiB".
std::string BmpFileLimitText();

// Every --format name in that order: "bmp", "png", "tif", "tiff", "jpg", "jpeg".
std::vector<std::string> OutputFormatNames();

}  // namespace orvane::codec
