// The duel: parse the command line, then play in a window or run headless.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessGame.h"

namespace {

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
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
    if (!options.headless) {
        // No window backend in this build yet: the automatic demo plays in the terminal.
        std::cout << (DisplayAvailable() ? "duel: no window in this build; running the automatic demo in the terminal"
                                         : "duel: no display found; running the automatic demo in the terminal")
                  << std::endl;
        options.headless = true;
        options.autoplay = true;
        options.commentary = true;
        options.paced = true;
    }
    return RunHeadless(options, std::cout, std::cerr);
}
