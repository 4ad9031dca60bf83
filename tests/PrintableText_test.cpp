// A file's text as a message quotes it: every byte a terminal would obey
// escaped, every character it only shows kept, and a long word cut.
#include "base/PrintableText.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using orvane::PrintableText;

TEST(PrintableText, EscapesWhatATerminalWouldObeyAndCutsLongWords) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"", ""},
        {"north", "north"},
        {"57.5 ~!", "57.5 ~!"},
        {std::string("a\0b", 3), "a\\0b"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"\t\r\n\x7f\x01\x1f", "\\x09\\x0d\\x0a\\x7f\\x01\\x1f"},
        {"back\\slash", "back\\\\slash"},
        // UTF-8 characters are shown; C1 controls, bytes of no character,
        // overlong forms, surrogates and turns of direction are not.
        {"n\xc3\xb6rd \xe2\x82\xac \xf0\x9f\x8c\x8d", "n\xc3\xb6rd \xe2\x82\xac \xf0\x9f\x8c\x8d"},
        {"\xc2\xa0", "\xc2\xa0"},
        {"\x9b"
         "2J",
         "\\x9b2J"},
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},
        {"\xc2\x85", "\\xc2\\x85"},
        {"\xc3", "\\xc3"},
        {"\xc3(", "\\xc3("},
        {"\xe2\x82", "\\xe2\\x82"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
        {"\xe0\x82\xa0", "\\xe0\\x82\\xa0"},
        {"\xf0\x8f\xbf\xbf", "\\xf0\\x8f\\xbf\\xbf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"\xe2\x80\xae"
         "abc",
         "\\xe2\\x80\\xaeabc"},
        {"\xe2\x81\xa6", "\\xe2\\x81\\xa6"},
        {"\xe2\x80\xa9", "\xe2\x80\xa9"},
        // Forty characters are kept whole; from the forty-first on, "...".
        {std::string(40, '7'), std::string(40, '7')},
        {std::string(41, '7'), std::string(40, '7') + "..."},
        {std::string(39, '7') + "\xc3\xb6", std::string(39, '7') + "\xc3\xb6"},
        {std::string(39, '7') + "\xc3\xb6"
                                "x",
         std::string(39, '7') + "\xc3\xb6..."},
        // An escape counts by its length, and is never cut in two.
        {std::string(36, '7') + "\x1b", std::string(36, '7') + "\\x1b"},
        {std::string(37, '7') + "\x1b", std::string(37, '7') + "..."},
        {std::string(5000, '\0'), "\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0..."},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintableText(c.text), c.shown) << c.text;
}

}  // namespace
