/*
 * Checks that CString's Format writes numbers with a point while the process's own locale uses a
 * comma, and that sscanf reads them so while a CNumericLocale object lives. CommaLocale switches
 * the whole process and puts the earlier locale back when it goes, so it must exist before the
 * numbers are formatted.
 */
#include "platform/framework/CLocale.h"

#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

// A locale whose decimal point is a comma, set for the whole process while
// the object lives; none when the system has none of the usual names.
class CommaLocale {
public:
    CommaLocale() {
        // Copied into m_previous before the loop, as later setlocale calls may overwrite the
        // string this points to.
        const char* previous = std::setlocale(LC_ALL, nullptr);
        m_previous = previous != nullptr ? previous : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "German", "French"})
            if (std::setlocale(LC_ALL, name) != nullptr && *std::localeconv()->decimal_point == ',') {
                m_set = true;
                return;
            }
        std::setlocale(LC_ALL, m_previous.c_str());
    }
    ~CommaLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    bool Set() const { return m_set; }

private:
    std::string m_previous;
    bool m_set = false;
};

TEST(CNumericLocale, NumbersFormatAndReadInTheCLocaleWhateverTheProcesssLocale) {
    const CommaLocale comma;
    if (!comma.Set()) GTEST_SKIP() << "no locale with a decimal comma here";

    CString text;
    text.Format("%0.3f %d", 30.0, 1024);
    EXPECT_STREQ(text, "30.000 1024");
    text.Format("%.*g", 15, -35.25);
    EXPECT_STREQ(text, "-35.25");

    double read = 0;
    {
        // Under a decimal comma sscanf would stop at the point and give 12.
        const orvane::framework::CNumericLocale cLocale;
        EXPECT_EQ(std::sscanf("12.5abc", "%lf", &read), 1);
    }
    EXPECT_EQ(read, 12.5);
    EXPECT_EQ(*std::localeconv()->decimal_point, ',') << "the process keeps its own locale afterwards";
}

}  // namespace
