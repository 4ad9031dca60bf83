// How names are read: where a path's extension starts, the folder a path's
// last name is in, and a name in lower case for comparing in any case. ASCII alone, whatever the process's
// locale, so that a format or an extension means the same everywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

// What ends a folder's name in a path: '/', and on Windows '\\' too.
#ifdef _WIN32
inline constexpr char kFolderSeparators[] = "/\\";
#else
inline constexpr char kFolderSeparators[] = "/";
#endif

// The position just after the last dot of the path's last name ("map.png":
// 4), or npos when that name has no dot. A name that starts with its only
// dot has the rest as extension; one that ends in a dot, an empty one.
inline std::size_t ExtensionStart(std::string_view path) {
    const std::size_t slash = path.find_last_of(kFolderSeparators);
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string_view::npos;
    return dot + 1;
}

// The path up to and including its last '/' ("maps/out.bmp": "maps/"), empty
// for a name alone.
inline std::string FolderPrefix(const std::string& path) {
    const std::size_t slash = path.find_last_of(kFolderSeparators);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder holding the path's last name, as a path to open: "." for a name alone.
inline std::string FolderOf(const std::string& path) {
    const std::string prefix = FolderPrefix(path);
    return prefix.empty() ? std::string(".") : prefix;
}

inline std::string AsciiLowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

}  // namespace orvane
