// The stand-in for the person that the layer asks, when a test has set one.
#include "platform/user/PersonHook.h"

namespace orvane::user {
namespace {
PersonAtScreen* chosen = nullptr;
}  // namespace

void SetPersonAtScreen(PersonAtScreen* person) { chosen = person; }

PersonAtScreen* CurrentPersonAtScreen() { return chosen; }

}  // namespace orvane::user
