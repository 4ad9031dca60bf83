// CString::Format through the C library's formatter, numbers in the C locale.
#include "platform/framework/String.h"

#include "platform/framework/CLocale.h"

#include <cstdarg>
#include <cstdio>

// Formats in two passes over the arguments: the first only measures, the second writes into a
// buffer with room for the closing zero, which is then cut off. m_text is replaced last, so an
// argument may point into the old text.
void CString::Format(LPCTSTR format, ...) {
    const orvane::framework::CNumericLocale cLocale;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        m_text.clear();
        return;
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(static_cast<std::size_t>(length));
    m_text = std::move(text);
}
