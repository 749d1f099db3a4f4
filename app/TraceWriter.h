#pragma once
// Writes the run's events as JSON lines: every line has `t` (unscaled seconds), `gt` (game
// seconds), `frame` and `ev`, plus the event's own fields. It listens to the game's notices,
// the audio service's plays and the log while it lives.
#include <ostream>
#include <string_view>
#include <vector>

#include "app/MatchWatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Signal.h"

class TraceWriter {
public:
    // `watcher` supplies the match results; it must be made before the writer and outlive it.
    TraceWriter(std::ostream& out, MatchWatcher& watcher);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    size_t LinesWritten() const { return lines_; }

private:
    class Line;
    std::ostream& out_;
    size_t lines_ = 0;
    MatchWatcher& watcher_;
    int matchesWritten_ = 0;
    std::vector<eng::Connection> connections_;
};
