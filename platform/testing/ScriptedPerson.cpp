// The scripted stand-in: answers and actions read from ORVANE_TEST_PERSON.
#include "platform/testing/ScriptedPerson.h"

#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <sstream>
#include <string>

namespace orvane::testing {
namespace {

// Holds the script as a queue and looks only at its front step. Questions from the layer take an
// answer step when the front one fits, and a shown dialog takes press and key steps until another
// kind comes up. A step that does not fit stays queued, and the question gets its default: cancel
// for a file dialog, OK for a message box.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

class ScriptedPerson : public PersonAtScreen {
public:
    ScriptedPerson(const std::string& script, const char* logPath) : m_logPath(logPath != nullptr ? logPath : "") {
        std::istringstream lines(script);
        std::string line;
        // Only line ends are trimmed. A step with leading blanks or an unknown word is never
        // popped, so the steps behind it are not reached.
        while (std::getline(lines, line)) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            if (!line.empty()) m_steps.push_back(line);
        }
    }

    FileDialogAnswer AnswerFileDialog(const FileDialogQuestion& q) override {
        FileDialogAnswer answer;
        if (!m_steps.empty()) {
            // A copy, because pop_front destroys the queued string while its path is still needed.
            const std::string step = m_steps.front();
            if (StartsWith(step, "open:") || StartsWith(step, "choose:")) {
                m_steps.pop_front();
                answer.chosen = true;
                answer.throughRealDialog = StartsWith(step, "choose:");
                // Cut at the first colon only: "open:/a:b" gives "/a:b".
                answer.path = step.substr(step.find(':') + 1);
            } else if (step == "cancel") {
                m_steps.pop_front();
            }
        }
        char flags[16];
        std::snprintf(flags, sizeof flags, "0x%04X", static_cast<unsigned>(q.flags));
        Log(std::string("file dialog: ") + (q.open ? "open" : "save") + " title=\"" + q.title + "\" filter=\"" +
            q.filter + "\" flags=" + flags + " -> " + (answer.chosen ? answer.path : "cancel"));
        return answer;
    }

    int AnswerMessageBox(const MessageBoxQuestion& q) override {
        if (!m_steps.empty() && m_steps.front() == "ok") m_steps.pop_front();
        char type[16];
        std::snprintf(type, sizeof type, "0x%02X", static_cast<unsigned>(q.type));
        Log("message box: caption=\"" + q.caption + "\" type=" + type + " text=\"" + q.text + "\"");
        return IDOK;
    }

    void DialogShown(HWND dialog) override {
        // Asked again before each step, since a click or key may close the dialog; the steps left
        // then wait.
        while (!m_steps.empty() && IsShown(dialog)) {
            const std::string step = m_steps.front();
            if (StartsWith(step, "press:")) {
                // Popped before the click, whose handlers run inside ClickControl: a question they
                // ask must find the following step in front.
                m_steps.pop_front();
                ClickControl(dialog, std::atoi(step.c_str() + 6));
            } else if (step == "key:escape" || step == "key:return") {
                m_steps.pop_front();
                PressKey(step == "key:escape" ? Key::Escape : Key::Return);
            } else {
                return;  // an answer for a question nobody asked yet
            }
        }
    }

private:
    void Log(const std::string& line) const {
        if (m_logPath.empty()) return;
        // Opened and closed for each line, so what is logged stays in the file even if the program
        // dies later. If the file cannot be opened, the line is dropped.
        if (FILE* log = std::fopen(m_logPath.c_str(), "a")) {
            std::fprintf(log, "%s\n", line.c_str());
            std::fclose(log);
        }
    }

    std::deque<std::string> m_steps;
    std::string m_logPath;
};

}  // namespace

std::unique_ptr<PersonAtScreen> ScriptedPersonFromEnvironment() {
    const char* script = std::getenv("ORVANE_TEST_PERSON");
    if (script == nullptr) return nullptr;
    return std::make_unique<ScriptedPerson>(script, std::getenv("ORVANE_TEST_PERSON_LOG"));
}

}  // namespace orvane::testing
