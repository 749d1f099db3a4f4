// The duel: parse the command line, then play in a window or run headless.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/EditorRun.h"
#include "app/HeadlessGame.h"
#include "app/WindowGame.h"

namespace {

// A variable that is set but empty counts as no display: DISPLAY="" with WAYLAND_DISPLAY unset
// gives false. True is only a hint, since opening the window can still fail.
bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGPIPE
    // A reader that went away is a failed write, told as such, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedCommandLine parsed = ParseCommandLine(args);
    if (!parsed.ok()) {
        std::cerr << "duel: " << parsed.error << "\n";
        return 2;
    }
    DuelOptions options = parsed.options;
    if (options.help) {
        std::cout << UsageText();
        return 0;
    }
    const bool screenshot = !options.screenshotPath.empty();
    if (options.edit) {
        // This reason stands when the display check fails and RunEditor is not called.
        std::string why = "no display found";
        if (DisplayAvailable()) {
            const int status = RunEditor(options, std::cout, std::cerr, &why);
            if (status != eng::kNoWindow) return status;
        }
        std::cerr << "duel: the editor needs a display with OpenGL ES 2.0 (" << why << ")\n";
        return 1;
    }
    // Taken before any display check, so a plain headless run works without one. With a screenshot
    // path it goes on to RunWindow.
    if (options.headless && !screenshot) return RunHeadless(options, std::cout, std::cerr);

    // A window, hidden when headless: screenshots need one to draw into.
    std::string why = "no display found";
    if (DisplayAvailable()) {
        const int status = RunWindow(options, std::cout, std::cerr, &why);
        // Every other status is final, failures included: a run that returns 1 is not played again
        // in the terminal.
        if (status != eng::kNoWindow) return status;
    }
    // No terminal fallback here, or the run would end without the picture asked for.
    if (screenshot) {
        std::cerr << "duel: screenshots need a display with OpenGL ES 2.0 (" << why << ")\n";
        return 1;
    }
    if (DisplayAvailable())
        std::cout << "duel: cannot open a window (" << why << "); running the automatic demo in the terminal"
                  << std::endl;
    else
        std::cout << "duel: no display found; running the automatic demo in the terminal" << std::endl;
    // Headless is still false here, as both headless cases have returned above. These four
    // settings override the command line's; its other options stay.
    options.headless = true;
    options.autoplay = true;
    options.commentary = true;
    options.paced = true;
    return RunHeadless(options, std::cout, std::cerr);
}
