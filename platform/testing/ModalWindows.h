// What a person does to the real file dialogs and message boxes the layer
// opens when no stand-in answers them: tests use it to see those windows on
// the screen and close them.
#pragma once

#include <functional>
#include <string>

namespace orvane::testing {

// From now on, each modal window that opens over the ones on the screen now
// runs `whileOpen` with its title inside its own loop, and is then closed as
// Escape closes it, until `count` of them have been. Gives up on windows that
// have not opened within a minute.
void CloseNextModalWindows(int count, std::function<void(const std::string& title)> whileOpen);

}  // namespace orvane::testing
