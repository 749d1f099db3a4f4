#pragma once
// The engine's log: three levels. Lines go to standard error unless muted, and to every
// capture that is alive (tests read them back).
#include <string>
#include <string_view>
#include <vector>
#include <functional>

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

    // Standard error echo; on by default, tests and the headless runner may switch it off.
    static void SetEcho(bool on);
    static bool Echo();

    // A listener called for every line (the trace writer uses one). Returns an id for RemoveListener.
    using Listener = std::function<void(LogLevel, std::string_view)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

// Records every line written while it is alive. Captures nest; each sees every line.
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
    int id_;
    std::vector<LogEntry> entries_;
};

}  // namespace eng
