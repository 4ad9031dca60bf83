// OpenJpegWriter: libjpeg compresses the rows in place (it reads a pixel
// word's blue, green, red bytes and skips alpha) into a buffer this file
// writes out with plain system calls, so a write's errno is kept.
//
// libjpeg reports failure through error_exit, which must not return: it jumps
// back to the call into libjpeg, in functions holding nothing to destroy.
#include "codec/jpeg/JpegWriter.h"

#include "base/FileCalls.h"
#include "codec/FileOutput.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <unistd.h>
#include <vector>

#include <jerror.h>  // JERR_OUT_OF_MEMORY
#include <jpeglib.h>

namespace orvane::codec {

namespace {
constexpr int kLargestSide = JPEG_MAX_DIMENSION;
constexpr std::size_t kBufferBytes = std::size_t{1} << 16;

struct Failure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void Jump(j_common_ptr info) { std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1); }
void Silent(j_common_ptr, int) {}

struct Sink {
    jpeg_destination_mgr manager;
    int descriptor = -1;
    int error = 0;
    std::vector<JOCTET> buffer;
};

void StartSink(j_compress_ptr info) {
    Sink& sink = *reinterpret_cast<Sink*>(info->dest);
    sink.manager.next_output_byte = sink.buffer.data();
    sink.manager.free_in_buffer = sink.buffer.size();
}

boolean EmptySink(j_compress_ptr info) {
    Sink& sink = *reinterpret_cast<Sink*>(info->dest);
    sink.error = WriteAll(sink.descriptor, sink.buffer.data(), sink.buffer.size());
    if (sink.error != 0) Jump(reinterpret_cast<j_common_ptr>(info));
    StartSink(info);
    return TRUE;
}

void EndSink(j_compress_ptr info) {
    Sink& sink = *reinterpret_cast<Sink*>(info->dest);
    sink.error = WriteAll(sink.descriptor, sink.buffer.data(), sink.buffer.size() - sink.manager.free_in_buffer);
    if (sink.error != 0) Jump(reinterpret_cast<j_common_ptr>(info));
}

class JpegWriter final : public PictureWriter {
public:
    JpegWriter(int descriptor, int height) : m_height(height) {
        m_sink.descriptor = descriptor;
        m_sink.buffer.resize(kBufferBytes);
        m_info.err = jpeg_std_error(&m_failure.manager);
        m_failure.manager.error_exit = Jump;
        m_failure.manager.emit_message = Silent;
    }
    ~JpegWriter() override {
        if (m_created) jpeg_destroy_compress(&m_info);
        if (m_sink.descriptor >= 0) Files().Close(m_sink.descriptor);
    }
    JpegWriter(const JpegWriter&) = delete;
    JpegWriter& operator=(const JpegWriter&) = delete;

    int Start(int width, int quality) {
        if (setjmp(m_failure.jump) != 0) return Failed();
        jpeg_create_compress(&m_info);
        m_created = true;
        m_sink.manager.init_destination = StartSink;
        m_sink.manager.empty_output_buffer = EmptySink;
        m_sink.manager.term_destination = EndSink;
        m_info.dest = &m_sink.manager;
        m_info.image_width = static_cast<JDIMENSION>(width);
        m_info.image_height = static_cast<JDIMENSION>(m_height);
        // A pixel word's bytes in memory: blue, green, red, then alpha, skipped.
        m_info.in_color_space = JCS_EXT_BGRX;
        m_info.input_components = 4;
        jpeg_set_defaults(&m_info);
        jpeg_set_quality(&m_info, quality, TRUE);
        jpeg_start_compress(&m_info, TRUE);
        return 0;
    }

    int Write(const std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        if (m_error != 0) return m_error;
        if (count < 0 || count > m_height - m_rowsWritten) return m_error = EINVAL;
        if (setjmp(m_failure.jump) != 0) return Failed();
        for (int i = 0; i < count; ++i) {
            // libjpeg only reads the rows, through its non-const row pointers.
            JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(rows + i * stride));
            jpeg_write_scanlines(&m_info, &row, 1);
            ++m_rowsWritten;
        }
        return 0;
    }

    int Finish() override {
        if (m_error != 0) return m_error;
        if (m_rowsWritten != m_height || m_sink.descriptor < 0) return m_error = EINVAL;
        if (setjmp(m_failure.jump) != 0) return Failed();
        jpeg_finish_compress(&m_info);
        const int descriptor = m_sink.descriptor;
        m_sink.descriptor = -1;
        if (Files().Close(descriptor) != 0) return m_error = errno;
        return 0;
    }

private:
    // After a jump: the write's errno, ENOMEM when libjpeg found no memory,
    // or EIO for its other complaints.
    int Failed() {
        m_error = m_sink.error != 0                                  ? m_sink.error
                  : m_failure.manager.msg_code == JERR_OUT_OF_MEMORY ? ENOMEM
                                                                     : EIO;
        return m_error;
    }

    const int m_height;
    int m_rowsWritten = 0;
    int m_error = 0;
    bool m_created = false;
    jpeg_compress_struct m_info{};
    Failure m_failure{};
    Sink m_sink;
};
}  // namespace

std::int64_t LargestJpegSide() { return kLargestSide; }

std::unique_ptr<PictureWriter> OpenJpegWriter(const char* path, int width, int height, const WriterSettings& settings,
                                              int& error) {
    error = 0;
    const bool qualityTaken = settings.jpegQuality >= kLeastJpegQuality && settings.jpegQuality <= kMostJpegQuality;
    if (width < 1 || height < 1 || !qualityTaken) {
        error = EINVAL;
        return nullptr;
    }
    if (width > kLargestSide || height > kLargestSide) {
        error = EFBIG;
        return nullptr;
    }
    const int descriptor = CreateOutputFile(path);
    if (descriptor < 0) {
        error = errno;
        return nullptr;
    }
    std::unique_ptr<JpegWriter> writer;
    try {
        writer = std::make_unique<JpegWriter>(descriptor, height);
    } catch (const std::bad_alloc&) {
        Files().Close(descriptor);
        error = ENOMEM;
        return nullptr;
    }
    error = writer->Start(width, settings.jpegQuality);
    if (error != 0) return nullptr;
    return writer;
}

}  // namespace orvane::codec
