// The C locale for the numbers the framework formats and reads, in the
// Windows build: the C library there has no per-call locale for its
// formatted input and output, so the calling thread is switched alone.
#pragma once

#include <clocale>
#include <locale.h>  // _configthreadlocale
#include <string>

namespace orvane::framework {

// This thread's numbers in the C locale while the object lives.
class CNumericLocale {
public:
    CNumericLocale() : m_mode(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        m_previous = current != nullptr ? current : "C";
        std::setlocale(LC_NUMERIC, "C");
    }
    ~CNumericLocale() {
        std::setlocale(LC_NUMERIC, m_previous.c_str());
        if (m_mode != _ENABLE_PER_THREAD_LOCALE) _configthreadlocale(m_mode);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    int m_mode;
    std::string m_previous;
};

}  // namespace orvane::framework
