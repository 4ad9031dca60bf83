// Whether the display that Qt would open its windows on answers. Asked before
// Qt starts, since Qt ends the process with a signal when it cannot open any.
// Only platform/ sources include this.
#pragma once

#include <string>

namespace orvane::user {

struct DisplayCheck {
    bool available = false;
    // When none answered: the displays tried, as "DISPLAY=:99", joined by
    // " or "; empty when the environment named none (no DISPLAY,
    // WAYLAND_DISPLAY or QT_QPA_PLATFORM at all).
    std::string unanswered;
};

// What the environment of the process names, checked once, the first time.
const DisplayCheck& CheckDisplay();

inline bool DisplayAvailable() { return CheckDisplay().available; }

}  // namespace orvane::user
