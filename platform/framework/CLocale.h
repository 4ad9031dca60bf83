// CNumericLocale: the C locale for the numbers the framework formats and
// reads (CString::Format, DDX_Text), on the calling thread only, whatever the
// process's locale is. Each platform has its way: CLocale.cpp, win32/.
#pragma once

#ifdef _WIN32
#include <string>
#else
#include <locale.h>  // locale_t
#endif

namespace orvane::framework {

// The calling thread formats and reads numbers in the C locale while the
// object lives; what it had before comes back on destruction.
class CNumericLocale {
public:
    CNumericLocale();
    ~CNumericLocale();
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
#ifdef _WIN32
    int m_previousMode;          // the thread's per-thread locale setting
    std::string m_previousName;  // its numeric locale
#else
    locale_t m_previous;
#endif
};

}  // namespace orvane::framework
