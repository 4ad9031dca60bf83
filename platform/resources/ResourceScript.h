// Reading a resource script (.rc): its dialog templates, icon and manifest
// files and version record, with names resolved through its #include'd
// headers. The layer builds its windows from what this gives.
#pragma once

#include "platform/WinTypes.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane::resources {

// A resource's name: a number, or a text when the script names it so.
struct ResourceName {
    int number = 0;
    std::string text;
    bool operator<(const ResourceName& other) const {
        return number != other.number ? number < other.number : text < other.text;
    }
};

struct DialogControl {
    std::string idName;     // as the script writes it, e.g. "IDC_LAT_TOP"; the number for a plain one
    int id = 0;
    std::string className;  // "Button", "Edit", "Static" or what CONTROL names
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = 0;
    DWORD exStyle = 0;
    DWORD helpId = 0;
};

struct DialogTemplate {
    std::string name;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = 0;
    DWORD exStyle = 0;
    DWORD helpId = 0;
    std::string caption;
    int pointSize = 0;
    int weight = 0;
    bool italic = false;
    int charset = 0;
    std::string faceName;
    std::vector<DialogControl> controls;  // template order: creation and tab order
};

struct VersionRecord {
    WORD fileVersion[4] = {};
    WORD productVersion[4] = {};
    DWORD fileFlagsMask = 0;
    DWORD fileFlags = 0;
    DWORD fileOs = 0;
    DWORD fileType = 0;
    DWORD fileSubtype = 0;
    // Block name ("040904b0") to its values.
    std::map<std::string, std::map<std::string, std::string>> strings;
    std::vector<DWORD> translation;
};

struct ResourceScript {
    std::map<ResourceName, DialogTemplate> dialogs;
    std::map<ResourceName, std::string> icons;      // icon group name to its .ico file
    std::map<ResourceName, std::string> manifests;  // resource type 24
    std::optional<VersionRecord> version;
    std::map<std::string, long> defines;            // every #define with a number
};

// Gives the text of a file the script #include's in quotes, or nothing.
using IncludeReader = std::function<std::optional<std::string>(const std::string& name)>;

// The script read, or nothing with *error saying where it went wrong.
std::optional<ResourceScript> ParseResourceScript(const std::string& text, const IncludeReader& readInclude,
                                                  std::string* error);

}  // namespace orvane::resources
