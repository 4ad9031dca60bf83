// The application as a whole process: its test build (build/scripted/Orvane,
// the shipped program's sources with the scripted stand-in for the person put
// in place at start) run with a script, in a home of its own.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using orvane::test::FileExists;
using orvane::test::SessionFolders;
using orvane::test::TempDir;

namespace {

// The status is the raw word from waitpid, so it has to be decoded with WIFEXITED and WEXITSTATUS;
// it stays -1 when no child could be started.
struct Outcome {
    int status = -1;
    std::string log;  // what the program asked the person, one question a line
};

class OrvaneAppTest : public ::testing::Test {
protected:
    // Runs the program with `script` as the person's steps and waits for it to end.
    Outcome Start(const std::string& program, const std::string& script,
                  const std::vector<std::string>& arguments = {}) {
        const std::string log = dir.File("person.log");
        std::vector<std::string> environment = session.Environment();
        environment.push_back("QT_QPA_PLATFORM=offscreen");
        environment.push_back("ORVANE_TEST_PERSON=" + script);
        environment.push_back("ORVANE_TEST_PERSON_LOG=" + log);
        for (const char* passed : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(passed)) environment.push_back(std::string(passed) + "=" + value);
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);

        Outcome run;
        const pid_t child = fork();
        if (child == 0) {
            if (chdir(dir.File("work").c_str()) != 0) _exit(126);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        if (child < 0 || waitpid(child, &run.status, 0) != child) ADD_FAILURE() << "cannot run " << program;
        std::ifstream in(log);
        std::ostringstream text;
        text << in.rdbuf();
        run.log = text.str();
        return run;
    }

    // Every file under the home and the per-user folders, whatever wrote it.
    std::vector<std::string> FilesLeft() const {
        // Subfolders are listed as well, so even an empty one left behind breaks the comparison
        // with an empty list. A missing top folder makes the iterator throw.
        std::vector<std::string> files;
        for (const char* folder : {"home", "config", "data", "cache", "state", "runtime", "work"})
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.File(folder)))
                files.push_back(entry.path().string());
        return files;
    }

    std::string Picture() {
        VideoBuffer picture;
        orvane::test::Paint(picture, 32, 16,
                            [](int x, int y) { return 0xFF000000u | DWORD(x * 8) << 8 | DWORD(y * 16); });
        const std::string path = dir.File("map.bmp");
        EXPECT_EQ(picture.WriteBmp(path.c_str()), 0);
        return path;
    }

    TempDir dir;
    const SessionFolders session{dir};
};

const char kInputQuestion[] =
    "file dialog: open title=\"Input File In Equirectangular Projection\" "
    "filter=\"Windows Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*||\" flags=0x1006";

TEST_F(OrvaneAppTest, EndsWhenTheDialogClosesAfterACancelledStartAndWritesNothing) {
    const Outcome run = Start(ORVANE_EXECUTABLE, "cancel\nkey:escape");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(run.log, std::string(kInputQuestion) + " -> cancel\n");
    EXPECT_EQ(FilesLeft(), std::vector<std::string>{});
}

TEST_F(OrvaneAppTest, ConvertsThroughTheRealFileDialogAndKeepsNoSettings) {
    const std::string input = Picture();
    // Control 1 is IDOK. No output is chosen, so the result goes to the input path with .bmp
    // added: map.bmp.bmp.
    const Outcome run = Start(ORVANE_EXECUTABLE, "choose:" + input + "\npress:1");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(run.log, std::string(kInputQuestion) + " -> " + input + "\n");
    EXPECT_TRUE(FileExists(input + ".bmp"));
    EXPECT_EQ(FilesLeft(), std::vector<std::string>{});
}

TEST_F(OrvaneAppTest, IgnoresItsCommandLine) {
    const Outcome plain = Start(ORVANE_EXECUTABLE, "cancel\nkey:escape");
    std::filesystem::remove(dir.File("person.log"));
    const Outcome withArguments = Start(ORVANE_EXECUTABLE, "cancel\nkey:escape",
                                        {"--help", "-platform", "xcb", dir.File("map.bmp"), "/dev/null"});
    ASSERT_TRUE(WIFEXITED(withArguments.status)) << withArguments.status;
    EXPECT_EQ(WEXITSTATUS(withArguments.status), WEXITSTATUS(plain.status));
    EXPECT_EQ(withArguments.log, plain.log);
}

TEST_F(OrvaneAppTest, MessageBoxesAreCaptionedWithTheExecutablesName) {
    const std::string renamed = dir.File("Renamed");
    std::filesystem::copy_file(ORVANE_EXECUTABLE, renamed);
    std::filesystem::permissions(renamed, std::filesystem::perms::owner_all);
    const std::string missing = dir.File("missing.bmp");
    // No file has this name, so loading fails and the warning box appears; its caption must follow
    // the copy's file name.
    const Outcome run = Start(renamed, "open:" + missing + "\nkey:escape");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(run.log, std::string(kInputQuestion) + " -> " + missing +
                           "\nmessage box: caption=\"Renamed\" type=0x30 text=\"Error reading image from " + missing +
                           "\"\n");
}

}  // namespace
