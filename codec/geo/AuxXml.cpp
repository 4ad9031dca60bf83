// ParseAuxXml: the XML GDAL writes its sidecars in, read as a stream of
// elements: their names, the attribute "band", and their text with the five
// named entities and character references. Comments, the declaration and
// CDATA sections are passed over or taken as text; a document type (which
// could define entities of its own), an unclosed or misnested element, or
// more nesting than such a file holds is refused.
#include "codec/geo/AuxXml.h"

#include "base/PrintableText.h"
#include "codec/geo/SidecarText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace orvane::codec {

namespace {
// GDAL's sidecars hold histograms and metadata besides: a few MiB is more
// than any holds.
constexpr std::size_t kMostAuxXmlBytes = 4u << 20;
// PAMDataset > PAMRasterBand > Metadata > MDI is the deepest GDAL writes.
constexpr std::size_t kDeepestNesting = 32;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string Trimmed(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && IsSpace(text[first])) ++first;
    while (last > first && IsSpace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// `text` with its entity and character references replaced; false for one
// this reader does not know.
bool Decoded(const std::string& text, std::string& decoded) {
    decoded.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            decoded += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        if (end == std::string::npos || end - i > 12) return false;
        const std::string name = text.substr(i + 1, end - i - 1);
        static const char* const kNamed[][2] = {{"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}};
        bool known = false;
        for (const auto& entity : kNamed)
            if (name == entity[0]) {
                decoded += entity[1];
                known = true;
            }
        if (!known) {
            // &#N; or &#xN;, an ASCII character only: a WKT or a number holds no other.
            const bool hex = name.size() > 2 && name[0] == '#' && (name[1] == 'x' || name[1] == 'X');
            const char* first = name.data() + (hex ? 2 : 1);
            const char* last = name.data() + name.size();
            unsigned code = 0;
            if (name.size() < 2 || name[0] != '#') return false;
            const std::from_chars_result read = std::from_chars(first, last, code, hex ? 16 : 10);
            if (read.ec != std::errc() || read.ptr != last || code == 0 || code > 0x7F) return false;
            decoded += static_cast<char>(code);
        }
        i = end;
    }
    return true;
}

// A number as GDAL writes one ("nan" and infinities too, for a nodata value).
bool ReadNumber(const std::string& text, double& value) {
    const std::string word = Trimmed(text);
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+') ++first;
    const std::from_chars_result read = std::from_chars(first, last, value);
    return !word.empty() && read.ec == std::errc() && read.ptr == last;
}

// One element open, with what is read of it.
struct Open {
    std::string name;
    std::string band;  // its "band" attribute
    std::string text;
};

// The value of attribute `name` among `attributes`, or empty; false when they
// are not well formed.
bool Attribute(const std::string& attributes, const std::string& name, std::string& value) {
    std::size_t i = 0;
    while (true) {
        while (i < attributes.size() && IsSpace(attributes[i])) ++i;
        if (i == attributes.size()) return true;
        const std::size_t equals = attributes.find('=', i);
        if (equals == std::string::npos) return false;
        const std::string key = Trimmed(attributes.substr(i, equals - i));
        std::size_t quote = equals + 1;
        while (quote < attributes.size() && IsSpace(attributes[quote])) ++quote;
        if (quote == attributes.size() || (attributes[quote] != '"' && attributes[quote] != '\'')) return false;
        const std::size_t close = attributes.find(attributes[quote], quote + 1);
        if (close == std::string::npos || key.empty()) return false;
        if (key == name && !Decoded(attributes.substr(quote + 1, close - quote - 1), value)) return false;
        i = close + 1;
    }
}

// What the closed element `element`, inside `parents`, gives the sidecar;
// why not, when its text is not what it should be.
std::string Take(const Open& element, const std::vector<Open>& parents, AuxXml& aux) {
    std::string text;
    if (!Decoded(element.text, text)) return "holds a reference to a character it does not define";
    if (parents.size() == 1 && element.name == "SRS") {
        aux.system = Trimmed(text);
    } else if (parents.size() == 1 && element.name == "GeoTransform") {
        std::array<double, 6> values{};
        std::size_t start = 0;
        for (std::size_t n = 0; n < 6; ++n) {
            const std::size_t comma = n < 5 ? text.find(',', start) : text.size();
            if (comma == std::string::npos || !ReadNumber(text.substr(start, comma - start), values[n]) ||
                !std::isfinite(values[n]))
                return "has a GeoTransform that is not six numbers ('" + PrintableText(Trimmed(text)) + "')";
            start = comma + 1;
        }
        aux.geoTransform = values;
    } else if (parents.size() == 2 && element.name == "NoDataValue" && parents[1].name == "PAMRasterBand" &&
               Trimmed(parents[1].band) == "1") {
        double value = 0;
        if (!ReadNumber(text, value))
            return "has a NoDataValue that is not a number ('" + PrintableText(Trimmed(text)) + "')";
        aux.noData = value;
    }
    return "";
}
}  // namespace

std::string ParseAuxXml(const std::string& text, AuxXml& aux) {
    const std::string unreadable = "is not XML this program reads";
    std::vector<Open> open;
    bool rooted = false;
    std::size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            if (open.empty()) {
                if (!IsSpace(text[i])) return unreadable;
            } else {
                open.back().text += text[i];
            }
            ++i;
            continue;
        }
        if (text.compare(i, 4, "<!--") == 0) {
            const std::size_t end = text.find("-->", i + 4);
            if (end == std::string::npos) return unreadable;
            i = end + 3;
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            const std::size_t end = text.find("]]>", i + 9);
            if (end == std::string::npos || open.empty()) return unreadable;
            // Kept as text, its markup characters made references again.
            for (std::size_t c = i + 9; c < end; ++c)
                open.back().text += text[c] == '&' ? std::string("&amp;") : std::string(1, text[c]);
            i = end + 3;
        } else if (text.compare(i, 2, "<?") == 0) {
            const std::size_t end = text.find("?>", i + 2);
            if (end == std::string::npos) return unreadable;
            i = end + 2;
        } else if (text.compare(i, 2, "<!") == 0) {
            return unreadable;  // a document type, with entities of its own
        } else {
            const std::size_t end = text.find('>', i);
            if (end == std::string::npos) return unreadable;
            std::string tag = text.substr(i + 1, end - i - 1);
            i = end + 1;
            if (!tag.empty() && tag[0] == '/') {
                if (open.empty() || Trimmed(tag.substr(1)) != open.back().name) return unreadable;
                const Open element = open.back();
                open.pop_back();
                const std::string why = Take(element, open, aux);
                if (!why.empty()) return why;
                continue;
            }
            const bool empty = !tag.empty() && tag.back() == '/';
            if (empty) tag.pop_back();
            std::size_t nameEnd = 0;
            while (nameEnd < tag.size() && !IsSpace(tag[nameEnd])) ++nameEnd;
            Open element;
            element.name = tag.substr(0, nameEnd);
            if (element.name.empty() || !Attribute(tag.substr(nameEnd), "band", element.band)) return unreadable;
            if (open.empty()) {
                // One root, GDAL's own.
                if (rooted || element.name != "PAMDataset") return unreadable;
                rooted = true;
            }
            if (open.size() >= kDeepestNesting) return unreadable;
            if (empty) {
                const std::string why = Take(element, open, aux);
                if (!why.empty()) return why;
            } else {
                open.push_back(element);
            }
        }
    }
    if (!open.empty() || !rooted) return unreadable;
    return "";
}

std::string ReadAuxXml(const std::string& picturePath, AuxXml& aux) {
    aux = AuxXml{};
    aux.path = picturePath + ".aux.xml";
    bool there = false;
    const std::string lookedFor = LookedFor(aux.path, there);
    if (!lookedFor.empty()) return lookedFor;
    if (!there) return "";
    aux.present = true;
    std::string text, why;
    if (!ReadSidecarText(aux.path, kMostAuxXmlBytes, "more than GDAL's sidecar holds", text, why)) return why;
    return ParseAuxXml(text, aux);
}

}  // namespace orvane::codec
