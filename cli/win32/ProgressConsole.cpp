// The progress line's console in the Windows build: no line is drawn there
// (IsTerminal() is false), so --quiet changes nothing.
#include "cli/ProgressLine.h"

namespace orvane {

namespace {
class NoConsole final : public ProgressConsole {
public:
    Clock::time_point Now() const override { return Clock::now(); }
    bool IsTerminal() const override { return false; }
    int Columns() const override { return 0; }
    void Write(const std::string&, bool) override {}
};
}  // namespace

ProgressConsole& StandardErrorConsole() {
    static NoConsole console;
    return console;
}

void EraseProgressLineForSignal() {}

}  // namespace orvane
