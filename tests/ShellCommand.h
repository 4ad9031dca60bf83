// Running a command line with sh from a test, and quoting a word for it: the
// tests that drive whole tools (CPack, dpkg, lintian, ssh, GNU parallel).
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace orvane::test {

struct Ran {
    int status;          // the exit status, or -1 when the command did not exit normally
    std::string output;  // standard output and standard error together
};

// Runs `command` with sh, collecting what it prints.
inline Ran RunShell(const std::string& command) {
    Ran ran{-1, ""};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return ran;
    char chunk[4096];
    size_t read;
    while ((read = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) ran.output.append(chunk, read);
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) ran.status = WEXITSTATUS(status);
    return ran;
}

// `text` as one word for sh.
inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace orvane::test
