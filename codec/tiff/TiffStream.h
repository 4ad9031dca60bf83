// A TIFF file's first page opened by libtiff over a row reader's stream
// (codec/tiff/TiffIo.h), its layout judged (codec/tiff/TiffLayout.h), its
// size and its bands (strips or rows of tiles) judged before anything is set
// aside for them: shared by the TIFF readers of colour words and of samples
// and by the georeference, so that a job opens its TIFF once and hands it
// from one to the next.
#pragma once

#include "codec/PictureRows.h"
#include "codec/RowFile.h"
#include "codec/tiff/TiffIo.h"
#include "codec/tiff/TiffLayout.h"

#include <tiffio.h>

#include <cstdint>
#include <memory>

namespace orvane::codec {

class TiffStream {
public:
    TiffStream(RowFile file, std::uint64_t size)
        : m_file(std::move(file)), m_size(size), m_channel(TiffChannel::OverStream(m_file.get(), size)) {}
    TiffStream(const TiffStream&) = delete;
    TiffStream& operator=(const TiffStream&) = delete;
    // A stream over `file`, which it takes, or null with `status` OutOfMemory.
    static std::unique_ptr<TiffStream> Over(RowFile file, std::uint64_t size, RowsStatus& status);

    // libtiff over the file, from its start, and the first page's layout
    // judged; false with `status` set when the file is no TIFF libtiff opens.
    // Done once: true at once when the file is open already.
    bool OpenTiff(RowsStatus& status);

    // OpenTiff, then false with `status` set when the page's size is refused
    // or more than the file can describe. For the colour-word reader
    // (`forColourWords`) also when the page has no colours (NotAPicture: a
    // height map, or samples no reader takes) or one band holds the whole
    // picture (Whole: the whole-picture way then costs the same).
    bool Open(bool forColourWords, RowsStatus& status);

    TIFF* Tiff() const { return m_tiff.get(); }
    const TiffLayout& Layout() const { return m_layout; }
    TiffWarnings& Warnings() { return m_warnings; }
    std::uint32_t Width() const { return m_width; }
    std::uint32_t Height() const { return m_height; }
    // The rows of the file's bands (the last may hold fewer), and how many.
    std::uint32_t BandRows() const { return m_bandRows; }
    std::uint32_t Bands() const { return m_bands; }

    // Why libtiff failed: its memory ran out (it says so only in words, but
    // its failed allocation leaves errno ENOMEM, to be cleared before each
    // call into it), or the file is short or damaged.
    RowsStatus LibtiffFailed() const;

private:
    RowFile m_file;
    std::uint64_t m_size;
    TiffChannel m_channel;    // over m_file
    TiffWarnings m_warnings;  // libtiff's, kept until it is closed
    TiffFile m_tiff;          // closed before m_file
    TiffLayout m_layout;
    std::uint32_t m_width = 0, m_height = 0, m_bandRows = 0, m_bands = 0;
};

}  // namespace orvane::codec
