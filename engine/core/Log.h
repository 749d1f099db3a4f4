#pragma once
// The engine's log: three levels. Lines go to standard error unless muted (with or without an
// engine, so a tool's error always reaches the terminal), and to the running engine's
// listeners: its trace writer, its captures (tests read them back).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Signal.h"

namespace eng {

enum class LogLevel { Info, Warning, Error };

// "info", "warning" or "error".
const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Standard error echo; on by default, tests and the window may switch it off.
    static void SetEcho(bool on);
    static bool Echo();

    // Emitted for every line written while this engine runs (the trace writer and the
    // captures listen).
    static Signal<LogLevel, std::string_view>& Written();
};

// Records every line written while it is alive in the engine that runs when it is made (an
// engine made later, inside that one, has its own listeners). Captures nest; each sees every
// line of its engine.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    // Number of lines of that level whose text equals `text` exactly.
    int Count(LogLevel level, std::string_view text) const;
    bool Has(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }
    // Number of lines at that level.
    int CountLevel(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
    Connection connection_;
};

}  // namespace eng
