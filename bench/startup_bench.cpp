// Start-up times, each program run as a fresh process from its start to its exit, several times
// and interleaved so a busy moment of the machine hits all of them alike; best and median.
//   headless: `duel --headless` for one frame: start-up to the first frame (and its exit);
//             and the same run inside this program, which leaves out starting a process and
//             loading its libraries: the game's own set-up, first frame and shutdown;
//   window:   the bare reference (bench/bare_window: a GLFW window with an OpenGL ES 2 context,
//             one clear, one swap) and `duel` for one frame drawn in a window, each timed to the
//             moment it says its first frame is drawn ("first frame drawn" on its error output)
//             and to its exit. The game's extra time over the reference to the first frame is
//             what the game itself adds before its first picture. The drawing benchmark's
//             SDL2 peer (bench/peer_window: its window, renderer and pictures, one frame) is
//             timed the same way, and the game's time to its first frame compared with it.
// The window part needs a display (run under xvfb-run -a); without one it is skipped.
//
// Options: --runs N (default 20).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "engine/core/Log.h"

extern char** environ;

namespace {

// What a program writes on its error output once its first frame is up.
constexpr const char* kFirstFrame = "first frame drawn";

struct Program {
    Program(const char* t, std::vector<std::string> a) : title(t), argv(std::move(a)) {}
    const char* title;
    std::vector<std::string> argv;
    std::vector<double> ms;       // spawn to exit
    std::vector<double> firstMs;  // spawn to the first frame
    bool failed = false;
};

struct Times {
    double exit = -1;   // spawn to exit; negative when it did not run or failed
    double first = -1;  // spawn to the first frame; negative when it never said so
};

// One run, its error output read as it comes so the first frame is seen when it happens.
Times RunOnce(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const auto t0 = std::chrono::steady_clock::now();
    auto since = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(); };
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    Times t;
    if (rc != 0) {
        close(pipeFds[0]);
        return t;
    }
    std::string seen;
    char chunk[4096];
    for (ssize_t n; (n = read(pipeFds[0], chunk, sizeof chunk)) > 0;) {
        if (t.first >= 0) continue;
        seen.append(chunk, static_cast<size_t>(n));
        if (seen.find(kFirstFrame) != std::string::npos) t.first = since();
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) t.exit = since();
    return t;
}

double Best(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Print(const char* title, const std::vector<double>& ms, const char* to = "") {
    std::printf("  %-34s %-14s best %6.1f ms, median %6.1f ms\n", title, to, Best(ms), Median(ms));
}

void Measure(std::vector<Program*> programs, int runs) {
    for (int r = 0; r < runs; ++r)
        for (Program* p : programs) {
            if (p->failed) continue;
            const Times t = RunOnce(p->argv);
            if (t.exit < 0) {
                p->failed = true;
                continue;
            }
            p->ms.push_back(t.exit);
            if (t.first >= 0) p->firstMs.push_back(t.first);
        }
    for (Program* p : programs) {
        if (p->failed || p->ms.empty()) {
            std::printf("  %-34s did not run (exit status not 0)\n", p->title);
            continue;
        }
        if (!p->firstMs.empty()) Print(p->title, p->firstMs, "first frame");
        Print(p->title, p->ms, "exit");
    }
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "startup_bench: unknown option '%s'\n", argv[i]);
            return 2;
        }
    }
    if (runs <= 0) {
        std::fprintf(stderr, "startup_bench: --runs takes a positive count\n");
        return 2;
    }
    const std::string duel = DUEL_BINARY_DIR "/duel";
    // One frame at the default step: the run stops once that much time has passed.
    const std::string oneFrame = "0.01";

    std::printf("Start-up, %d runs of each, interleaved\n", runs);
    std::printf("headless, to the first frame and exit:\n");
    Program headless{"duel --headless, one frame", {duel, "--headless", "--duration", oneFrame}};
    Measure({&headless}, runs);
    {
        std::filesystem::current_path(DUEL_BINARY_DIR);  // where the game finds its content
        DuelOptions options;
        options.headless = true;
        options.duration = std::stof(oneFrame);
        options.seed = 1;
        std::vector<double> ms;
        for (int r = 0; r < runs; ++r) {
            std::ostringstream out, err;
            eng::Log::SetEcho(false);
            const auto t0 = std::chrono::steady_clock::now();
            if (RunHeadless(options, out, err) != 0) {
                std::printf("  the run in this process failed: %s", err.str().c_str());
                return 1;
            }
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        Print("the same run inside this process", ms);
    }

    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("window: skipped, no display (run under xvfb-run -a)\n");
        return 0;
    }
    std::printf("window, to the first frame drawn and to the exit:\n");
    Program bare{"bare GLFW + GLES2 window, one swap", {DUEL_BINARY_DIR "/bench/bare_window"}};
    // A window's first frame lasts a few microseconds of wall clock at least, so this stops the
    // run right after it.
    Program game{"duel, one frame in a window", {duel, "--duration", "1e-6"}};
    Program peer{"SDL2 peer, one frame", {DUEL_BINARY_DIR "/bench/peer_window", "--frames", "1"}};
    const bool havePeer = std::filesystem::exists(peer.argv[0]);
    if (havePeer)
        Measure({&bare, &game, &peer}, runs);
    else
        Measure({&bare, &game}, runs);
    auto extra = [](const char* to, const std::vector<double>& game, const std::vector<double>& bare) {
        if (game.empty() || bare.empty()) return;
        std::printf("  the game's extra time to the %s: best %.1f ms, median %.1f ms\n", to, Best(game) - Best(bare),
                    Median(game) - Median(bare));
    };
    if (!bare.failed && !game.failed) {
        extra("first frame", game.firstMs, bare.firstMs);
        extra("exit", game.ms, bare.ms);
    }
    if (havePeer && !peer.failed && !game.failed && !game.firstMs.empty() && !peer.firstMs.empty())
        std::printf("  the game's time to its first frame over the SDL2 peer's: best %.2f, median %.2f\n",
                    Best(game.firstMs) / Best(peer.firstMs), Median(game.firstMs) / Median(peer.firstMs));
    return 0;
}
