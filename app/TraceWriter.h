#pragma once
// Writes the run's events as JSON lines: every line has `t` (unscaled seconds), `gt` (game
// seconds), `frame` and `ev`, plus the event's own fields. It listens to the game's notices,
// the audio service's plays and the log while it lives. The last line is the `end` record with
// the reason the run stopped, so a trace cut off by a crash or a full disk reads as unfinished.
// A line that cannot be written stops the writing: the trace is then failed, with its reason.
#include <string>
#include <string_view>
#include <vector>

#include "app/MatchWatcher.h"
#include "app/TextOut.h"
#include "engine/core/Log.h"
#include "engine/core/Signal.h"

class TraceWriter {
public:
    // `watcher` supplies the match results; it must be made before the writer and outlive it.
    TraceWriter(TextOut& out, MatchWatcher& watcher);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    size_t LinesWritten() const { return lines_; }
    // Writes the last line: `{"ev":"end","reason":...}`. Nothing is written after it.
    void End(std::string_view reason);
    // A write failed (a full disk, a closed pipe); Failure() says why.
    bool Failed() const { return !failure_.empty(); }
    const std::string& Failure() const { return failure_; }

private:
    class Line;
    TextOut& out_;
    size_t lines_ = 0;
    bool ended_ = false;
    std::string failure_;
    MatchWatcher& watcher_;
    int matchesWritten_ = 0;
    std::vector<eng::Connection> connections_;
};
