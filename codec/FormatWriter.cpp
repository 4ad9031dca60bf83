// FormatWriter's calls: each checks the rows against the height and the
// failure that stuck, then hands the format its work.
#include "codec/FormatWriter.h"

namespace orvane::codec {

template <typename Work>
int FormatWriter::Take(int count, Work work) {
    if (m_error != 0) return m_error;
    if (m_ended || count < 0 || count > m_height - m_rowsWritten) return m_error = EINVAL;
    if (count == 0) return 0;  // nothing for the format to do
    try {
        m_error = work();
    } catch (const std::bad_alloc&) {
        m_error = ENOMEM;
    }
    if (m_error == 0) m_rowsWritten += count;
    return m_error;
}

int FormatWriter::Write(const std::uint32_t* rows, std::ptrdiff_t stride, int count) {
    return Take(count, [&] { return WriteWords(rows, stride, count); });
}

int FormatWriter::WriteSamples(const void* rows, std::ptrdiff_t strideBytes, int count) {
    return Take(count, [&] { return WriteSampleRows(rows, strideBytes, count); });
}

int FormatWriter::WriteBottomUp(const std::uint32_t* bottomRow, std::ptrdiff_t stride) {
    // (Rows written before would be written again.)
    if (m_error == 0 && m_rowsWritten != 0) return m_error = EINVAL;
    return Take(m_height, [&] { return WriteWordsBottomUp(bottomRow, stride); });
}

int FormatWriter::Finish() {
    if (m_error != 0) return m_error;
    if (m_ended || m_rowsWritten != m_height) return m_error = EINVAL;
    try {
        m_error = End();
    } catch (const std::bad_alloc&) {
        m_error = ENOMEM;
    }
    m_ended = true;
    return m_error;
}

}  // namespace orvane::codec
