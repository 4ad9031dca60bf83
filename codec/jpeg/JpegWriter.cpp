// OpenJpegWriter: libjpeg compresses the rows in place (it reads a pixel
// word's blue, green, red bytes and skips alpha) into a buffer this file
// writes out with plain system calls, so a write's errno is kept.
//
// libjpeg reports failure through error_exit, which must not return: it jumps
// back to the call into libjpeg, in functions holding nothing to destroy.
#include "codec/jpeg/JpegWriter.h"

#include "codec/FileOutput.h"
#include "codec/FormatWriter.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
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

class JpegWriter final : public FormatWriter {
public:
    JpegWriter(int descriptor, int width, int height, int quality)
        : FormatWriter(height), m_width(width), m_quality(quality) {
        m_sink.descriptor = descriptor;
        m_sink.buffer.resize(kBufferBytes);
        m_info.err = jpeg_std_error(&m_failure.manager);
        m_failure.manager.error_exit = Jump;
        m_failure.manager.emit_message = Silent;
    }
    ~JpegWriter() override {
        if (m_created) jpeg_destroy_compress(&m_info);
    }
    JpegWriter(const JpegWriter&) = delete;
    JpegWriter& operator=(const JpegWriter&) = delete;

    int Start() {
        if (setjmp(m_failure.jump) != 0) return Failed();
        jpeg_create_compress(&m_info);
        m_created = true;
        m_sink.manager.init_destination = StartSink;
        m_sink.manager.empty_output_buffer = EmptySink;
        m_sink.manager.term_destination = EndSink;
        m_info.dest = &m_sink.manager;
        m_info.image_width = static_cast<JDIMENSION>(m_width);
        m_info.image_height = static_cast<JDIMENSION>(Height());
        // A pixel word's bytes in memory: blue, green, red, then alpha, skipped.
        m_info.in_color_space = JCS_EXT_BGRX;
        m_info.input_components = 4;
        jpeg_set_defaults(&m_info);
        jpeg_set_quality(&m_info, m_quality, TRUE);
        jpeg_start_compress(&m_info, TRUE);
        return 0;
    }

private:
    int WriteWords(const std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        if (setjmp(m_failure.jump) != 0) return Failed();
        for (int i = 0; i < count; ++i) {
            // libjpeg only reads the rows, through its non-const row pointers.
            JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(rows + i * stride));
            jpeg_write_scanlines(&m_info, &row, 1);
        }
        return 0;
    }

    int End() override {
        if (setjmp(m_failure.jump) != 0) return Failed();
        jpeg_finish_compress(&m_info);
        return 0;
    }

    // After a jump: the write's errno, ENOMEM when libjpeg found no memory,
    // or EIO for its other complaints.
    int Failed() const {
        return m_sink.error != 0 ? m_sink.error : m_failure.manager.msg_code == JERR_OUT_OF_MEMORY ? ENOMEM : EIO;
    }

    const int m_width;
    const int m_quality;
    bool m_created = false;
    jpeg_compress_struct m_info{};
    Failure m_failure{};
    Sink m_sink;
};
}  // namespace

std::int64_t LargestJpegSide() { return kLargestSide; }

std::unique_ptr<PictureWriter> OpenJpegWriter(int descriptor, int width, int height, const WriterSettings& settings,
                                              int& error) {
    if (settings.jpegQuality < kLeastJpegQuality || settings.jpegQuality > kMostJpegQuality) {
        error = EINVAL;
        return nullptr;
    }
    return StartedWriter<JpegWriter>(error, descriptor, width, height, settings.jpegQuality);
}

}  // namespace orvane::codec
