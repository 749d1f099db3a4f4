/*
 * Opens a run's files, seeds it, and watches its match until a stop condition holds. OpenRunFiles
 * fills RunFiles first; RunObservers later opens the trace for writing and leaves the open file in
 * RunFiles, which must therefore outlive it. Trouble with the trace, at opening or at a later
 * write, is kept until StopReason ends the run and Finish reports it.
 */
#include "app/RunSetup.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include "app/Commentary.h"
#include "app/TraceWriter.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/files/FileWrite.h"
#include "engine/text/SafeText.h"

int OpenRunFiles(const DuelOptions& options, TextOut& err, RunFiles& files) {
    if (!options.scriptPath.empty()) {
        std::string error;
        files.script = eng::InputScript::Load(options.scriptPath, &error);
        if (!files.script) {
            err << "duel: --script " << eng::OneLine(options.scriptPath) << ": " << error << "\n";
            return 2;
        }
    }
    files.tracePath = options.tracePath;
    if (!options.tracePath.empty() && options.tracePath != "-") {
        // Opened to append, which truncates nothing; the run opens it afresh when it starts.
        errno = 0;
        // Append mode creates a missing file, so a run that fails after this leaves an empty trace
        // behind.
        std::FILE* probe = std::fopen(options.tracePath.c_str(), "a");
        if (!probe) {
            err << "duel: cannot write the trace file " << eng::OneLine(options.tracePath) << ": "
                << eng::LastErrorText("cannot open") << "\n";
            return 1;
        }
        std::fclose(probe);
    }
    return 0;
}

uint64_t BeginRun(const DuelOptions& options) {
    // A drawn seed is one unsigned int widened to 64 bits; the caller logs what is returned, so
    // the run can be repeated.
    const uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    eng::Random::Seed(seed);
    return seed;
}

RunObservers::RunObservers(const DuelOptions& options, RunFiles& files, TextOut& out)
    : tracePath_(files.tracePath) {
    TextOut* trace = nullptr;
    if (files.tracePath == "-") {
        trace = &out;
    } else if (!files.tracePath.empty()) {
        errno = 0;
        if (std::FILE* file = std::fopen(files.tracePath.c_str(), "w")) {
            files.traceFile = std::make_unique<FileTextOut>(file, true);
            trace = files.traceFile.get();
        } else {
            // With no trace_ to ask, this text is what marks the failure: TraceFailed tests it for
            // being empty.
            traceOpenFailure_ = eng::LastErrorText("cannot open");
        }
    }
    if (trace) trace_ = std::make_unique<TraceWriter>(*trace, watcher_);
    if (options.commentary) commentary_ = std::make_unique<Commentary>(out, watcher_);
}

bool RunObservers::TraceFailed() const { return !traceOpenFailure_.empty() || (trace_ && trace_->Failed()); }

const char* RunObservers::StopReason(const DuelOptions& options, std::optional<float> duration) const {
    // The first reason that holds wins: a quit in the frame that reaches the duration is reported
    // as "quit".
    if (TraceFailed()) return "trace failed";
    if (eng::Application::QuitRequested()) return "quit";
    if (duration && eng::Time::RealTime() >= *duration) return "duration reached";
    if (options.matches && watcher_.MatchesEnded() >= *options.matches) return "matches reached";
    return nullptr;
}

int RunObservers::Finish(std::string_view reason, TextOut& err) {
    // The end record is written before the check, so a failure on that last line still gives
    // status 1.
    if (trace_) trace_->End(reason);
    if (!TraceFailed()) return 0;
    const std::string where = tracePath_ == "-" ? "the trace on standard output" : "the trace file " + eng::OneLine(tracePath_);
    err << "duel: cannot write " << where << ": " << (trace_ ? trace_->Failure() : traceOpenFailure_) << "\n";
    return 1;
}

RunObservers::~RunObservers() {
    // Both were given the watcher, so they go before it.
    commentary_.reset();
    trace_.reset();
}
