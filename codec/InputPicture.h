// A job's input picture, opened once for the whole job: its format told by
// the one identification (codec/IdentifiedFile.h), then each reader the job
// asks for (the georeference's TIFF, the row reader of colour words or of
// samples, a second reader when the first refused) reading that same open
// file. A TIFF that the georeference opened is handed to the row reader as it
// stands, so that libtiff reads its header and directory once.
#pragma once

#include "codec/IdentifiedFile.h"
#include "codec/PictureRows.h"
#include "codec/SampleRows.h"

#include <sys/types.h>
#include <tiffio.h>

#include <memory>
#include <string>

namespace orvane::codec {

class TiffStream;

class InputPicture {
public:
    // Nothing is opened until a reader asks.
    explicit InputPicture(std::string path);
    ~InputPicture();
    InputPicture(const InputPicture&) = delete;
    InputPicture& operator=(const InputPicture&) = delete;

    const std::string& Path() const { return m_path; }

    // The open file's device and inode, which tell it from every other file
    // whatever path or link names it; false when it cannot be opened.
    bool Identity(dev_t& device, ino_t& inode);

    // The file's format, as the one identification tells it; Unknown when it
    // cannot be opened.
    PictureFormat Format();

    // The first page of a TIFF as libtiff opened it, for its tags; null when
    // the file cannot be opened or is no TIFF libtiff opens (a reader then
    // says why). Kept until a row reader takes it.
    TIFF* Tiff();

    // The readers of OpenPictureRows and OpenSampleRows (codec/PictureRows.h,
    // codec/SampleRows.h) over the open file, one at a time: each reads it
    // from its start through a stream of its own over the same descriptor.
    std::unique_ptr<PictureRows> OpenPictureRows(RowsStatus& status);
    std::unique_ptr<SampleRows> OpenSampleRows(RowsStatus& status);

private:
    // The file opened and identified on the first ask; every later ask gets
    // the same answer.
    bool Opened(RowsStatus& status);
    // A stream of the open file from its start, for one reader to own.
    RowFile Stream(RowsStatus& status);
    // The reader of `Rows` for the file's format, over the georeference's
    // TIFF when it is open.
    template <typename Rows>
    std::unique_ptr<Rows> OpenRows(RowsStatus& status);
    const std::string m_path;
    bool m_tried = false;
    RowsStatus m_opening;  // why the file could not be opened
    IdentifiedFile m_file;
    std::unique_ptr<TiffStream> m_tiff;  // opened by Tiff(), until a row reader takes it
};

}  // namespace orvane::codec
