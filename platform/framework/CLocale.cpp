// CNumericLocale over POSIX: the thread uses a C locale object while it lives.
#include "platform/framework/CLocale.h"

namespace orvane::framework {
namespace {
locale_t CLocaleObject() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}
}  // namespace

CNumericLocale::CNumericLocale() : m_previous(uselocale(CLocaleObject())) {}

CNumericLocale::~CNumericLocale() { uselocale(m_previous); }

}  // namespace orvane::framework
