// OpenPictureFile: the table's writer and the file it writes into, kept
// together, the file closed once the writer has ended it.
#include "codec/PictureFile.h"

#include "base/File.h"
#include "codec/FileOutput.h"
#include "codec/OutputFormats.h"

#include <cerrno>
#include <new>

namespace orvane::codec {

namespace {
class PictureFile final : public PictureWriter {
public:
    PictureFile(File file, std::unique_ptr<PictureWriter> writer)
        : m_file(std::move(file)), m_writer(std::move(writer)) {}

    int Write(const std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        return m_writer->Write(rows, stride, count);
    }
    int WriteSamples(const void* rows, std::ptrdiff_t strideBytes, int count) override {
        return m_writer->WriteSamples(rows, strideBytes, count);
    }
    int WriteBottomUp(const std::uint32_t* bottomRow, std::ptrdiff_t stride) override {
        return m_writer->WriteBottomUp(bottomRow, stride);
    }
    int Finish() override {
        if (const int error = m_writer->Finish(); error != 0) return error;
        return m_file.Close();
    }

private:
    File m_file;
    // After the file, so that it goes first.
    std::unique_ptr<PictureWriter> m_writer;
};
}  // namespace

std::unique_ptr<PictureWriter> OpenPictureFile(const char* path, int width, int height, const WriterSettings& settings,
                                               int& error) {
    error = WriterRefusal(settings, width, height);
    if (error != 0) return nullptr;
    File file = CreateOutputFile(path, NeedsSeeking(settings));
    if (!file) {
        error = errno;
        return nullptr;
    }
    std::unique_ptr<PictureWriter> writer = OpenPictureWriter(file.Descriptor(), width, height, settings, error);
    if (writer == nullptr) return nullptr;
    try {
        return std::make_unique<PictureFile>(std::move(file), std::move(writer));
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
        return nullptr;
    }
}

}  // namespace orvane::codec
