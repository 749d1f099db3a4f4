/*
 * Plays a run without a window, from opening its files to its exit status. A nonzero status from
 * the files or from Start ends it before the first frame, and an exception on the way becomes one
 * line and status 1.
 */
#include "app/HeadlessGame.h"

#include <cstdio>
#include <exception>
#include <ostream>

#include "app/FrameSource.h"
#include "app/RunDriver.h"
#include "app/RunSetup.h"
#include "app/StreamTextOut.h"

namespace {

int Play(const DuelOptions& options, std::ostream& outStream, std::ostream& errStream) {
    StreamTextOut out(outStream), err(errStream);
    // Declared before the driver, which keeps a reference to it, so it is destroyed after it.
    RunFiles files;
    if (int status = OpenRunFiles(options, err, files)) return status;
    RunDriver run(options, files);
    char detail[48];
    std::snprintf(detail, sizeof detail, "frame step %.4f s", options.dt);
    if (int status = run.Start({"headless", detail, true}, out, err)) return status;
    FixedStepSource frames(options.dt, options.paced);
    return run.Run(frames, err);
}

}  // namespace

int RunHeadless(const DuelOptions& options, std::ostream& out, std::ostream& err) {
    try {
        return Play(options, out, err);
    } catch (const std::exception& e) {
        err << "duel: " << e.what() << "\n";
        return 1;
    }
}
