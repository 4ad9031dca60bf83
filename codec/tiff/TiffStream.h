// A TIFF file's first page opened by libtiff over a row reader's stream, its
// size and its bands (strips or rows of tiles) judged before anything is set
// aside for them: shared by the TIFF readers of colour words and of samples.
#pragma once

#include "codec/PictureRows.h"
#include "codec/RowFile.h"
#include "codec/tiff/TiffOptions.h"

#include <tiffio.h>

#include <cstdint>
#include <memory>

namespace orvane::codec {

class TiffStream {
public:
    TiffStream(RowFile file, std::uint64_t size) : m_file(std::move(file)), m_source{m_file.get(), size} {}
    TiffStream(const TiffStream&) = delete;
    TiffStream& operator=(const TiffStream&) = delete;

    // False with `status` set when the file is no TIFF libtiff opens, or its
    // page's size is refused or more than the file can describe. For the
    // colour-word reader (`forColourWords`) also when the page holds signed
    // or float samples (NotAPicture: a height map has no colours) or one band
    // holds the whole picture (Whole: the whole-picture way then costs the
    // same).
    bool Open(bool forColourWords, RowsStatus& status);

    TIFF* Tiff() const { return m_tiff.get(); }
    TiffWarnings& Warnings() { return m_warnings; }
    std::uint32_t Width() const { return m_width; }
    std::uint32_t Height() const { return m_height; }
    // The rows of the file's bands (the last may hold fewer), and how many.
    std::uint32_t BandRows() const { return m_bandRows; }
    std::uint32_t Bands() const { return m_bands; }

    // libtiff closed, and the file handed back (its position anywhere), for
    // another reader to read from its start.
    RowFile Release() {
        m_tiff.reset();
        return std::move(m_file);
    }

    // Why libtiff failed: its memory ran out (it says so only in words, but
    // its failed allocation leaves errno ENOMEM, to be cleared before each
    // call into it), or the file is short or damaged.
    RowsStatus LibtiffFailed() const;

private:
    struct TiffCloser {
        void operator()(TIFF* tiff) const { TIFFClose(tiff); }
    };
    // What libtiff's read calls get as their handle.
    struct Source {
        std::FILE* file;
        std::uint64_t size;
    };
    static tsize_t ReadSource(thandle_t handle, tdata_t out, tsize_t count);
    static toff_t SeekSource(thandle_t handle, toff_t offset, int whence);
    static toff_t SizeOf(thandle_t handle);

    RowFile m_file;
    Source m_source;
    TiffWarnings m_warnings;                   // libtiff's, kept until it is closed
    std::unique_ptr<TIFF, TiffCloser> m_tiff;  // closed before m_file
    std::uint32_t m_width = 0, m_height = 0, m_bandRows = 0, m_bands = 0;
};

}  // namespace orvane::codec
