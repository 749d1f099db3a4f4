#pragma once
// What the window run and the headless run share: the files named on the command line (the
// input script and the trace), opened before the engine starts, and the observers of the match
// (the watcher, the trace writer, the commentary), made once the engine exists.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/CommandLine.h"
#include "app/MatchWatcher.h"
#include "app/TextOut.h"
#include "engine/input/InputScript.h"

class TraceWriter;
class Commentary;

struct RunFiles {
    std::optional<eng::InputScript> script;
    std::string tracePath;  // as given: a file, "-" for standard output, or empty
    std::unique_ptr<FileTextOut> traceFile;  // open while the run writes its trace there
};

// Reads the script and makes sure the trace can be written, without truncating an existing
// trace: that waits for the run to start. Returns 0, or the exit status after one line on `err`
// (2 for a script that cannot be read or parsed, 1 for a trace that cannot be written).
int OpenRunFiles(const DuelOptions& options, TextOut& err, RunFiles& files);

// Seeds the current engine's random generator; returns the seed used.
uint64_t BeginRun(const DuelOptions& options);

// The watcher, the trace and the commentary of one run. Make it after the engine and let it go
// before the engine: its listeners hang on the engine's services.
class RunObservers {
public:
    RunObservers(const DuelOptions& options, RunFiles& files, TextOut& out);
    ~RunObservers();
    RunObservers(const RunObservers&) = delete;
    RunObservers& operator=(const RunObservers&) = delete;

    MatchWatcher& Watcher() { return watcher_; }

    // Why the run stops after this frame ("quit", "duration reached", "matches reached", or
    // the trace's failure), or null while it goes on. `duration` is in unscaled seconds.
    const char* StopReason(const DuelOptions& options, std::optional<float> duration) const;
    // Ends the trace with the reason the run stopped. Returns the exit status: 0, or 1 after
    // one line on `err` naming the trace and why it could not be written.
    int Finish(std::string_view reason, TextOut& err);

private:
    bool TraceFailed() const;
    std::string tracePath_;
    std::string traceOpenFailure_;
    MatchWatcher watcher_;
    std::unique_ptr<TraceWriter> trace_;
    std::unique_ptr<Commentary> commentary_;
};
