// The command line: the bytes are the arguments, split at each zero byte. Options that parse
// describe a run that ends (a step a clock can add, finite times); a refusal is one clean line,
// whatever bytes the argument held.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "fuzz/FuzzCheck.h"

namespace {

std::vector<std::string> SplitArguments(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (size > 0 && data[size - 1] != 0) args.push_back(std::move(current));
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> args = SplitArguments(data, size);
    const ParsedCommandLine parsed = ParseCommandLine(args);
    if (!parsed.ok()) {
        fuzz::ExpectCleanLine(parsed.error, "the error");
        return 0;
    }
    const DuelOptions& o = parsed.options;
    // A step too small to move the clock on never reaches the end of the run.
    fuzz::Expect(std::isnormal(o.dt) && o.dt > 0 && o.dt <= 1, "--dt is no usable step");
    const double horizon = o.duration ? *o.duration : 3600.0;
    fuzz::Expect(horizon + o.dt > horizon, "--dt is too small for the clock to pass the end of the run");
    if (o.duration) {
        fuzz::Expect(std::isfinite(*o.duration) && *o.duration > 0, "--duration is no positive finite time");
    }
    if (o.screenshotAt) {
        fuzz::Expect(std::isfinite(*o.screenshotAt) && *o.screenshotAt >= 0, "--at is no finite time");
    }
    fuzz::Expect(o.skill >= 0 && o.skill <= 1, "--skill lies outside 0..1");
    fuzz::Expect(!o.matches || *o.matches >= 1, "--matches is not a count");
    return 0;
}
