// UTF-8, the text the programs hold, and UTF-16, the text Windows' calls take:
// each turned into the other where the two meet (paths, the command line).
#pragma once

#include <string>

namespace orvane {

// `text` in UTF-16; a byte that is no UTF-8 becomes U+FFFD.
std::wstring WideText(const char* text);
// `text` in UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8Text(const wchar_t* text);

}  // namespace orvane
