#pragma once
// What the window run and the headless run share: the files named on the command line (the
// input script and the trace), opened before the engine starts, and the observers of the match
// (the watcher, the trace writer, the commentary), made once the engine exists.
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>

#include "app/CommandLine.h"
#include "app/MatchWatcher.h"
#include "engine/input/InputScript.h"

class TraceWriter;
class Commentary;

struct RunFiles {
    std::optional<eng::InputScript> script;
    std::ofstream traceFile;
    std::ostream* traceOut = nullptr;  // the file, standard output for "-", or null
};

// Opens the script and the trace. Returns 0, or the exit status after one line on `err`
// (2 for a script that cannot be read or parsed, 1 for a trace that cannot be written).
int OpenRunFiles(const DuelOptions& options, std::ostream& out, std::ostream& err, RunFiles& files);

// Seeds the current engine's random generator; returns the seed used.
uint64_t BeginRun(const DuelOptions& options);

// The watcher, the trace and the commentary of one run. Make it after the engine and let it go
// before the engine: its listeners hang on the engine's services.
class RunObservers {
public:
    RunObservers(const DuelOptions& options, RunFiles& files, std::ostream& out);
    ~RunObservers();
    RunObservers(const RunObservers&) = delete;
    RunObservers& operator=(const RunObservers&) = delete;

    MatchWatcher& Watcher() { return watcher_; }

private:
    MatchWatcher watcher_;
    std::unique_ptr<TraceWriter> trace_;
    std::unique_ptr<Commentary> commentary_;
};
