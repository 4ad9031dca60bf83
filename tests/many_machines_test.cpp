// The README's recipe for many maps over several machines, tried for real:
// GNU parallel starts orvane-slide through ssh on a machine that is an ssh
// server started on 127.0.0.1 for this test, sends each map there with
// rsync, brings each output back and cleans up after it. Every output must
// come back with the bytes a run on this machine writes, whatever the map's
// name; a job that fails must show in the job log and in the README's check.
// Starting sshd (and installing openssh-server, parallel and rsync through
// scripts/setup) takes root; elsewhere the test skips, saying so.
#include "cli/ExitCode.h"

#include "PictureFiles.h"
#include "ShellCommand.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace orvane::test;

namespace {
using orvane::kExitRead;

// A port on 127.0.0.1 that nothing listens on now.
int SparePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// An ssh server on 127.0.0.1 with a host key and a login key of its own,
// reached as the host "node" through the ssh configuration SshConfig().
class ManyMachines : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_work = new TempDir;
        s_skip = new std::string;
        s_problem = new std::string;
        if (geteuid() != 0) {
            *s_skip = "the many-machines recipe is tried only as root, who can install and start an ssh server";
            return;
        }
        const Ran setup =
            RunShell(Quoted(ORVANE_SOURCE_DIR "/scripts/setup") + " openssh-server openssh-client parallel rsync");
        if (setup.status != 0) {
            *s_problem = "scripts/setup could not install openssh-server, parallel and rsync:\n" + setup.output;
            return;
        }
        const int port = SparePort();
        const Ran keys = RunShell("ssh-keygen -q -t ed25519 -N '' -f " + Quoted(s_work->File("host_key")) +
                                  " && ssh-keygen -q -t ed25519 -N '' -f " + Quoted(s_work->File("login_key")) +
                                  " && cp " + Quoted(s_work->File("login_key.pub")) + " " +
                                  Quoted(s_work->File("authorized_keys")) + " && mkdir -p /run/sshd");
        if (port < 0 || keys.status != 0) {
            *s_problem = "no spare port or no keys: " + keys.output;
            return;
        }
        WriteText(
            s_work->File("sshd_config"),
            "Port " + std::to_string(port) + "\nListenAddress 127.0.0.1\nHostKey " + s_work->File("host_key") +
                "\nPidFile " + s_work->File("sshd.pid") + "\nAuthorizedKeysFile " + s_work->File("authorized_keys") +
                "\nPermitRootLogin prohibit-password\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                "UsePAM no\nStrictModes no\n");
        // One connection is kept open and shared by every later ssh: each job
        // opens several, and a new one costs a key exchange.
        WriteText(SshConfig(),
                  "Host node\n  HostName 127.0.0.1\n  Port " + std::to_string(port) + "\n  User root\n  IdentityFile " +
                      s_work->File("login_key") + "\n  IdentitiesOnly yes\n  BatchMode yes\n  UserKnownHostsFile " +
                      s_work->File("known_hosts") + "\n  StrictHostKeyChecking accept-new\n" +
                      "  ControlMaster auto\n  ControlPath " + s_work->File("control-%C") + "\n  ControlPersist 300\n");
        const Ran sshd = RunShell("/usr/sbin/sshd -f " + Quoted(s_work->File("sshd_config")) + " -E " +
                                  Quoted(s_work->File("sshd.log")));
        if (sshd.status != 0) {
            *s_problem = "sshd did not start:\n" + sshd.output;
            return;
        }
        s_started = true;
        const Ran login = RunShell("ssh -F " + Quoted(SshConfig()) + " node true");
        if (login.status != 0)
            *s_problem =
                "no login through ssh:\n" + login.output + RunShell("cat " + Quoted(s_work->File("sshd.log"))).output;
    }
    static void TearDownTestSuite() {
        if (s_started) {
            RunShell("ssh -F " + Quoted(SshConfig()) + " -O exit node");
            std::ifstream pidFile(s_work->File("sshd.pid"));
            pid_t pid = 0;
            if (pidFile >> pid && pid > 0) kill(pid, SIGTERM);
            // The shared connection removes its socket, and sshd its pid file,
            // as they go, after ssh -O exit and kill return: the folder is
            // removed once they are done, or a file would vanish under it.
            for (int wait = 0; wait < 100 && (ControlSocketLeft() || FileExists(s_work->File("sshd.pid"))); ++wait)
                usleep(50 * 1000);
        }
        delete s_skip;
        delete s_problem;
        delete s_work;
        s_skip = nullptr;
        s_problem = nullptr;
        s_work = nullptr;
        s_started = false;
    }
    void SetUp() override {
        if (!s_skip->empty()) GTEST_SKIP() << *s_skip;
        ASSERT_TRUE(s_problem->empty()) << *s_problem;
    }

    static std::string SshConfig() { return s_work->File("ssh_config"); }
    static bool ControlSocketLeft() {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(s_work->Path(), error))
            if (entry.path().filename().string().rfind("control-", 0) == 0) return true;
        return false;
    }

    static TempDir* s_work;
    static std::string* s_skip;
    static std::string* s_problem;
    static bool s_started;
};
TempDir* ManyMachines::s_work = nullptr;
std::string* ManyMachines::s_skip = nullptr;
std::string* ManyMachines::s_problem = nullptr;
bool ManyMachines::s_started = false;

// The maps' names, those a shell or rsync would take apart among them.
const std::vector<std::string> kMaps = {"plain.png", "with space.png", "it's  two spaces.jpg", "$HOME & *.png",
                                        "\xC3\xBCmlaut.jpg"};

// The README's check, in the folder the recipe ran in: one line for each
// output that did not come back.
const char* const kCheck = "for map in maps/*; do [ -s \"${map%.*}.bmp\" ] || echo \"missing: ${map%.*}.bmp\"; done";

TEST_F(ManyMachines, RecipeBringsBackEveryOutput) {
    TempDir job;
    ASSERT_EQ(RunShell("mkdir " + Quoted(job.File("maps")) + " " + Quoted(job.File("here"))).status, 0);
    for (const std::string& name : kMaps) {
        const std::string format = name.substr(name.rfind('.') + 1);
        const Bytes map = Encoded(format, 64, 32, [&](int x, int y) {
            return 0xFF000000u | (x * 4) << 16 | (y * 8) << 8 | static_cast<unsigned>(name.size());
        });
        ASSERT_FALSE(map.empty()) << format;
        WriteBytes(job.File("maps/" + name), map);
    }
    // A map that is no picture: its job fails, and the recipe shows it.
    WriteBytes(job.File("maps/broken.png"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 'm', 'a', 'p'});
    const std::string slide = std::string(" --quiet --threads 1 --lat-top 60 --lat-bottom -60 --out-lat-top 70 ");
    const std::string remote = s_work->File("remote");

    const Ran recipe =
        RunShell("cd " + Quoted(job.Path()) + " && RSYNC_OLD_ARGS=1 parallel --will-cite --ssh " +
                 Quoted("ssh -F " + SshConfig()) + " -S 3/node --wd " + Quoted(remote) +
                 " --trc {.}.bmp --joblog jobs.log " + Quoted(ORVANE_SLIDE_PATH) + slide + "{} {.}.bmp ::: maps/*");
    EXPECT_EQ(recipe.status, 1) << "parallel exits with the number of jobs that failed:\n" << recipe.output;

    for (const std::string& name : kMaps) {
        const std::string stem = name.substr(0, name.rfind('.'));
        const Ran here = RunShell(Quoted(ORVANE_SLIDE_PATH) + slide + Quoted(job.File("maps/" + name)) + " " +
                                  Quoted(job.File("here/" + stem + ".bmp")));
        ASSERT_EQ(here.status, 0) << here.output;
        ASSERT_TRUE(FileExists(job.File("maps/" + stem + ".bmp"))) << name << "'s output did not come back:\n"
                                                                   << recipe.output;
        EXPECT_TRUE(ReadBytes(job.File("maps/" + stem + ".bmp")) == ReadBytes(job.File("here/" + stem + ".bmp")))
            << name << "'s output came back with other bytes";
    }

    // The job log: one line for each map, run on the other machine, and only
    // the broken map's job failed, with the command's status for an input
    // that is no picture.
    std::istringstream log(RunShell("cat " + Quoted(job.File("jobs.log"))).output);
    std::string line;
    std::getline(log, line);
    int jobs = 0, failed = 0;
    while (std::getline(log, line)) {
        std::vector<std::string> fields;
        std::istringstream columns(line);
        for (std::string field; std::getline(columns, field, '\t');) fields.push_back(field);
        ASSERT_GE(fields.size(), 9u) << line;
        ++jobs;
        EXPECT_EQ(fields[1], "node") << line;
        if (fields[6] != "0") {
            ++failed;
            EXPECT_EQ(fields[6], std::to_string(kExitRead)) << line;
            EXPECT_NE(fields[8].find("broken"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(jobs, static_cast<int>(kMaps.size()) + 1);
    EXPECT_EQ(failed, 1);

    // The README's check names the one output that is missing.
    const Ran check = RunShell("cd " + Quoted(job.Path()) + " && " + kCheck);
    EXPECT_EQ(check.output, "missing: maps/broken.bmp\n");

    // Nothing is left on the other machine.
    const Ran left = RunShell("[ ! -e " + Quoted(remote) + " ] || find " + Quoted(remote) + " -type f");
    EXPECT_EQ(left.output, "") << "left on the other machine";
}

}  // namespace
