#include "engine/core/Log.h"

#include <cstdio>
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/text/SafeText.h"

namespace eng {

namespace {
bool g_echo = true;
constexpr size_t kMaxLineBytes = 4000;

// Bytes a terminal could take for a control sequence, or that are not plain ASCII (and so
// need a closer look: stray bytes, C1 controls).
bool NeedsEscapes(std::string_view text) {
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F) return OneLine(text, kMaxLineBytes) != text;
    }
    return false;
}

// Who listens to the lines of one engine.
struct LogListeners : EngineService {
    Signal<LogLevel, std::string_view> written;
};

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view raw) {
    // Lines carry names from content files and decoders' messages: whatever they hold, a line
    // stays one line of plain text, in the terminal and for every listener.
    std::string escaped;
    std::string_view text = raw;
    if (raw.size() > kMaxLineBytes || NeedsEscapes(raw)) text = escaped = OneLine(raw, kMaxLineBytes);
    if (g_echo) {
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
    // Looked up, not made: a line written while an engine goes, or with none, reaches the
    // terminal alone.
    Engine* engine = Engine::CurrentOrNull();
    LogListeners* listeners = engine ? engine->Find<LogListeners>() : nullptr;
    if (listeners && listeners->written) listeners->written(level, text);
}

void Log::SetEcho(bool on) { g_echo = on; }
bool Log::Echo() { return g_echo; }

Signal<LogLevel, std::string_view>& Log::Written() { return OwnedState<LogListeners>().written; }

LogCapture::LogCapture()
    : connection_(Log::Written().Connect([this](LogLevel level, std::string_view text) {
          entries_.push_back({level, std::string(text)});
      })) {}

LogCapture::~LogCapture() = default;

int LogCapture::Count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.text == text;
    }));
}

int LogCapture::CountLevel(LogLevel level) const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace eng
