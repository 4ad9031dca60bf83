// CNumericLocale in the Windows build: the C library there has no per-call
// locale for its formatted input and output, so the calling thread is given
// a locale of its own and its numbers are set to the C locale.
#include "platform/framework/CLocale.h"

#include <clocale>
#include <locale.h>  // _configthreadlocale

namespace orvane::framework {

CNumericLocale::CNumericLocale() : m_previousMode(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    m_previousName = current != nullptr ? current : "C";
    std::setlocale(LC_NUMERIC, "C");
}

CNumericLocale::~CNumericLocale() {
    std::setlocale(LC_NUMERIC, m_previousName.c_str());
    if (m_previousMode != _ENABLE_PER_THREAD_LOCALE) _configthreadlocale(m_previousMode);
}

}  // namespace orvane::framework
