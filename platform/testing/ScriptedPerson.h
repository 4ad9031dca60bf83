// A stand-in for the person that follows a script given in the environment,
// so a test can drive a whole program from outside. Only the test builds of
// the programs have it (ScriptedStart.cpp puts it in place); the shipped ones
// read none of these variables.
//
// ORVANE_TEST_PERSON holds one step a line, taken in order:
//   open:PATH    answer the next file dialog with PATH
//   choose:PATH  let the next file dialog show and choose PATH in it
//   cancel       cancel the next file dialog
//   ok           press OK in the next message box (what happens anyway when
//                the script has no step for a message box)
//   press:ID     once a dialog is on the screen, click its control ID
//   key:escape, key:return   once a dialog is on the screen, press the key
// When ORVANE_TEST_PERSON_LOG names a file, every question is added to it as
// one line.
#pragma once

#include "platform/testing/PersonAtScreen.h"

#include <memory>

namespace orvane::testing {

// The scripted stand-in, or null when the environment gives no script.
std::unique_ptr<PersonAtScreen> ScriptedPersonFromEnvironment();

}  // namespace orvane::testing
