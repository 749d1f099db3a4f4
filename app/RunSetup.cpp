#include "app/RunSetup.h"

#include <random>

#include "app/Commentary.h"
#include "app/TraceWriter.h"
#include "engine/core/Random.h"

int OpenRunFiles(const DuelOptions& options, std::ostream& out, std::ostream& err, RunFiles& files) {
    if (!options.scriptPath.empty()) {
        std::string error;
        files.script = eng::InputScript::Load(options.scriptPath, &error);
        if (!files.script) {
            err << "duel: --script " << options.scriptPath << ": " << error << "\n";
            return 2;
        }
    }
    if (options.tracePath == "-") {
        files.traceOut = &out;
    } else if (!options.tracePath.empty()) {
        files.traceFile.open(options.tracePath, std::ios::out | std::ios::trunc);
        if (!files.traceFile) {
            err << "duel: cannot write the trace file " << options.tracePath << "\n";
            return 1;
        }
        files.traceOut = &files.traceFile;
    }
    return 0;
}

uint64_t BeginRun(const DuelOptions& options) {
    const uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    eng::Random::Seed(seed);
    return seed;
}

RunObservers::RunObservers(const DuelOptions& options, RunFiles& files, std::ostream& out) {
    if (files.traceOut) trace_ = std::make_unique<TraceWriter>(*files.traceOut, watcher_);
    if (options.commentary) commentary_ = std::make_unique<Commentary>(out, watcher_);
}

RunObservers::~RunObservers() {
    commentary_.reset();
    trace_.reset();
}
