// Which stand-in for the person the layer consults.
#include "platform/testing/PersonAtScreen.h"

#include "platform/testing/ScriptedPerson.h"

namespace orvane::testing {
namespace {
PersonAtScreen* chosen = nullptr;
}  // namespace

void SetPersonAtScreen(PersonAtScreen* person) { chosen = person; }

PersonAtScreen* CurrentPersonAtScreen() {
    if (chosen != nullptr) return chosen;
    static const std::unique_ptr<PersonAtScreen> scripted = ScriptedPersonFromEnvironment();
    return scripted.get();
}

}  // namespace orvane::testing
