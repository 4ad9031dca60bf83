// ReadWorldFile: six numbers in the C locale's form, one a line, whatever the
// process's locale (std::from_chars); the file is refused before it is read
// when it is larger than six numbers can be (codec/geo/SidecarText.h).
#include "codec/geo/WorldFile.h"

#include "base/FileNames.h"
#include "base/PrintableText.h"
#include "codec/geo/SidecarText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace orvane::codec {

namespace {
// Six numbers written out in full with room for spaces and comments' worth
// of slack; anything longer is no world file.
constexpr std::size_t kMostWorldFileBytes = 4096;

GeoReference Refused(GeoProblem problem, const std::string& path, const std::string& why) {
    GeoReference reference;
    reference.problem = problem;
    reference.source = "the world file '" + path + "'";
    reference.reason = "the world file '" + path + "' " + why;
    return reference;
}

// The number that is the whole of `token`, one leading '+' allowed; finite,
// and within a double's range. std::from_chars takes no '+' but takes "inf"
// and "nan" (not finite, so refused), and would take the "-1" after the '+'
// of "+-1".
bool ReadNumber(const std::string& token, double& value) {
    const char* first = token.data();
    const char* last = first + token.size();
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-') return false;
    }
    const std::from_chars_result result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}

// The file's words, separated by white space; false when it cannot be read
// whole, with `why` saying so.
bool ReadWords(const std::string& path, std::vector<std::string>& words, std::string& why) {
    std::string content;
    if (!ReadSidecarText(path, kMostWorldFileBytes, "more than six numbers take", content, why)) return false;
    const char* text = content.data();
    const std::size_t size = content.size();
    std::string word;
    // A byte-order mark, as some editors start a text file with, is no word.
    const std::size_t start = size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    for (std::size_t i = start; i <= size; ++i) {
        if (i < size && !std::isspace(static_cast<unsigned char>(text[i]))) {
            word += text[i];
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return true;
}
}  // namespace

std::vector<std::string> WorldFileNames(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t start = ExtensionStart(path);
    std::vector<std::string> names;
    // A name with no extension (or one that only starts with a dot, or whose
    // extension is empty) has "wld" alone.
    if (start == std::string::npos || start - 1 == nameStart || start == path.size()) {
        names.push_back(path + ".wld");
        return names;
    }
    const std::string stem = path.substr(0, start);
    const std::string extension = path.substr(start);
    // The "w" in the case of the extension's last letter: MAP.TIF has MAP.TFW.
    const bool upper = std::isupper(static_cast<unsigned char>(extension.back())) != 0;
    const std::string w = upper ? "W" : "w";
    const std::string asWritten[] = {std::string{extension.front(), extension.back()} + w, extension + w,
                                     upper ? "WLD" : "wld"};
    for (const std::string& ending : asWritten) names.push_back(stem + ending);
    for (const std::string& ending : asWritten) {
        const std::string lowered = stem + AsciiLowered(ending);
        bool known = false;
        for (const std::string& name : names) known = known || name == lowered;
        if (!known) names.push_back(lowered);
    }
    return names;
}

std::vector<std::string> PrjNames(const std::string& path) {
    const std::size_t start = ExtensionStart(path);
    const std::string stem = start == std::string::npos ? path + "." : path.substr(0, start);
    const bool upper =
        start != std::string::npos && start < path.size() && std::isupper(static_cast<unsigned char>(path.back())) != 0;
    return {stem + (upper ? "PRJ" : "prj"), stem + "prj"};
}

GeoReference ReadWorldFile(const std::string& path) {
    std::vector<std::string> words;
    std::string why;
    if (!ReadWords(path, words, why)) return Refused(GeoProblem::Malformed, path, why);
    if (words.size() != 6)
        return Refused(GeoProblem::Malformed, path,
                       "holds " + std::to_string(words.size()) + " words, not the six numbers A, D, B, E, C, F");
    double value[6];
    for (int i = 0; i < 6; ++i)
        if (!ReadNumber(words[i], value[i]))
            return Refused(GeoProblem::Malformed, path,
                           "has '" + PrintableText(words[i]) + "' on line " + std::to_string(i + 1) +
                               ", where a number belongs");
    const double a = value[0], d = value[1], b = value[2], e = value[3], c = value[4], f = value[5];
    if (d != 0.0 || b != 0.0)
        return Refused(GeoProblem::Rotated, path,
                       "turns the picture (its second and third lines are not 0): its rows do not run along parallels");
    if (a == 0.0 || e == 0.0)
        return Refused(GeoProblem::Malformed, path,
                       "gives its pixels no width or no height (its first or fourth line is 0)");
    GeoReference reference;
    reference.problem = GeoProblem::None;
    reference.source = "the world file '" + path + "'";
    // F is the centre of the first row: its top edge is half a row higher.
    reference.rows.rowDegrees = -e;
    reference.rows.top = f - 0.5 * e;
    reference.placement = {c - 0.5 * a, reference.rows.top, a, reference.rows.rowDegrees};
    return reference;
}

GeoReference ReadWorldFileOf(const std::string& path) {
    for (const std::string& name : WorldFileNames(path)) {
        // Whatever bears the name, a link to nothing too, is the world file.
        bool there = false;
        const std::string why = LookedFor(name, there);
        if (!why.empty()) return Refused(GeoProblem::Malformed, name, why);
        if (there) return ReadWorldFile(name);
    }
    return GeoReference{};
}

}  // namespace orvane::codec
