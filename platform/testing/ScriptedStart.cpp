// Linked into a test build of a program (never the shipped one): before main
// runs, the scripted stand-in for the person is put in place when the
// environment gives a script (see ScriptedPerson.h).
#include "platform/testing/ScriptedPerson.h"

#include <memory>

namespace {

class ScriptedStart {
public:
    ScriptedStart() : m_person(orvane::testing::ScriptedPersonFromEnvironment()) {
        if (m_person) orvane::testing::SetPersonAtScreen(m_person.get());
    }
    ~ScriptedStart() {
        if (m_person) orvane::testing::SetPersonAtScreen(nullptr);
    }
    ScriptedStart(const ScriptedStart&) = delete;
    ScriptedStart& operator=(const ScriptedStart&) = delete;

private:
    std::unique_ptr<orvane::testing::PersonAtScreen> m_person;
};

const ScriptedStart scriptedStart;

}  // namespace
