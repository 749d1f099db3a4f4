#pragma once
// Tests that run the duel executable as a process: a folder of its own for each test (removed
// afterwards), the run's exit status and what it printed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace duel_test {

struct RunResult {
    int status = -1;  // exit status, -1 when it did not exit normally
    std::string out;
    std::string err;
};

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool HaveXvfbRun() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

// Why a run under the virtual display could not draw at all, or empty when it ran.
inline std::string NoDisplayReason(const RunResult& r) {
    if (r.status == 0) return {};
    if (r.err.find("Xvfb failed to start") != std::string::npos) return "the virtual display did not start: " + r.err;
    if (r.err.find("need a display") != std::string::npos || r.err.find("needs a display") != std::string::npos)
        return "no OpenGL ES here: " + r.err;
    return {};
}

class DuelProcessTest : public ::testing::Test {
protected:
    // `tag` names the test folders of one test file.
    explicit DuelProcessTest(std::string tag) : tag_(std::move(tag)) {}

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("duel_" + tag_ + "_" + std::to_string(::getpid()) + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path Path(const std::string& name) const { return dir_ / name; }

    // Runs `program` in place of the duel executable (a test program running itself again
    // under a virtual display).
    void SetProgram(std::filesystem::path program) { program_ = std::move(program); }

    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }

    // Runs the executable in the test's folder behind `prefix` (a display wrapper or an
    // environment change, or nothing); a run that hangs is cut off after `timeoutSeconds`.
    RunResult RunDuel(const std::string& prefix, const std::string& args, int timeoutSeconds) const {
        const std::string cmd = "cd '" + dir_.string() + "' && timeout " + std::to_string(timeoutSeconds) + " " +
                                prefix + " '" + program_.string() + "' " + args + " > out.txt 2> err.txt";
        RunResult r;
        const int rc = std::system(cmd.c_str());
        if (rc != -1 && WIFEXITED(rc)) r.status = WEXITSTATUS(rc);
        r.out = ReadFile(Path("out.txt"));
        r.err = ReadFile(Path("err.txt"));
        return r;
    }

    // Under a fresh virtual display of 1280 x 720 (xvfb-run). Parallel runs may race for a
    // display number, so a display that failed to start is tried once more. `inner` goes
    // between the display and the executable (a limit for the game alone).
    RunResult RunUnderXvfb(const std::string& args, int timeoutSeconds = 120, const std::string& inner = "") const {
        // The system's GL driver keeps some allocations until the process ends: the leak checker
        // of a sanitizer build is told to pass over its libraries, and over nothing of ours.
        // The display's authority file lives in the test's own folder: with a folder of its own
        // in /tmp, xvfb-run now and then failed to remove it while other runs were starting
        // and then replaced the game's exit status with its own.
        const std::string xvfb =
            "env LSAN_OPTIONS=\"${LSAN_OPTIONS:-}:suppressions=" DUEL_SOURCE_DIR
            "/tests/support/lsan_gl_driver.supp\" xvfb-run -a -f '" + Path("xauthority").string() +
            "' -s '-screen 0 1280x720x24' " + inner;
        RunResult r = RunDuel(xvfb, args, timeoutSeconds);
        if (r.status != 0 && r.err.find("Xvfb failed to start") != std::string::npos) r = RunDuel(xvfb, args, timeoutSeconds);
        return r;
    }

private:
    std::string tag_;
    std::filesystem::path dir_;
    std::filesystem::path program_ = DUEL_BINARY_DIR "/duel";
};

}  // namespace duel_test
