#pragma once
// The log window's lines: every line the editor's engine logs, newest last, the oldest dropped
// beyond a limit so a chatty run cannot grow it without end. The lines stay when the engine
// is made anew (each load, play and stop); the log window then listens to the new one.
#include <cstddef>
#include <deque>

#include "engine/core/Log.h"

namespace editor {

class EditorLog {
public:
    explicit EditorLog(size_t limit = 1000);
    ~EditorLog();
    EditorLog(const EditorLog&) = delete;
    EditorLog& operator=(const EditorLog&) = delete;

    // From now on, the lines of the engine that runs now (instead of the one before).
    void ListenToCurrentEngine();

    const std::deque<eng::LogEntry>& Lines() const { return lines_; }
    // Lines of each level seen since the last Clear (dropped ones included).
    int Count(eng::LogLevel level) const { return counts_[static_cast<int>(level)]; }
    void Clear();

private:
    size_t limit_;
    std::deque<eng::LogEntry> lines_;
    int counts_[3] = {};
    eng::Connection connection_;  // last: disconnects before the lines go
};

}  // namespace editor
