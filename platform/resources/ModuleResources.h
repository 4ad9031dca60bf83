// The running module's resources: the resource script and the files it names,
// built into the program, and the module's instance handle.
#pragma once

#include "platform/WinTypes.h"
#include "platform/resources/ResourceScript.h"

#include <optional>
#include <string>
#include <vector>

namespace orvane::resources {

// The handle that stands for the running module.
HINSTANCE ModuleInstance();

// The module's resource script, read once; null when the module has none or
// it does not read.
const ResourceScript* ModuleScript();

// A file that the resource script names, as built into the module.
std::optional<std::vector<unsigned char>> ModuleFile(const std::string& name);

// The dialog template with that number (MAKEINTRESOURCE) or name, or null.
const DialogTemplate* FindDialogTemplate(LPCSTR name);

}  // namespace orvane::resources
