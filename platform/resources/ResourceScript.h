// Reading a resource script (.rc): its dialog templates and icon files, with
// names resolved through the numbers its #include'd headers define. The layer
// builds its windows from what this gives.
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
    std::string idName;  // as the script writes it, e.g. "IDC_LAT_TOP"; the number for a plain one
    int id = 0;
    std::string className;  // "Button", "Edit", "Static" or what CONTROL names
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = 0;
};

struct DialogTemplate {
    std::string name;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string caption;
    int pointSize = 0;
    int weight = 0;
    bool italic = false;
    int charset = 0;
    std::string faceName;
    std::vector<DialogControl> controls;  // template order: creation and tab order
};

struct ResourceScript {
    std::map<ResourceName, DialogTemplate> dialogs;
    std::map<ResourceName, std::string> icons;  // icon group name to its .ico file
};

// Gives the text of a file the script #include's in quotes, or nothing.
using IncludeReader = std::function<std::optional<std::string>(const std::string& name)>;

// The script read, or nothing with *error saying where it went wrong.
std::optional<ResourceScript> ParseResourceScript(const std::string& text, const IncludeReader& readInclude,
                                                  std::string* error);

}  // namespace orvane::resources
