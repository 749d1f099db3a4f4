#include "engine/core/Log.h"

#include <cstdio>
#include <algorithm>

namespace eng {

namespace {
bool g_echo = true;
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    if (g_echo) {
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
    Written()(level, text);
}

void Log::SetEcho(bool on) { g_echo = on; }
bool Log::Echo() { return g_echo; }

Signal<LogLevel, std::string_view>& Log::Written() {
    static Signal<LogLevel, std::string_view> written;
    return written;
}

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
