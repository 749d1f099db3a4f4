#include "engine/core/Log.h"

#include <cstdio>
#include <algorithm>

namespace eng {

namespace {
struct ListenerSlot {
    int id;
    Log::Listener fn;
};
std::vector<ListenerSlot>& Listeners() {
    static std::vector<ListenerSlot> list;
    return list;
}
int g_nextId = 1;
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
    // Copy the ids first: a listener may remove itself while we walk.
    auto& list = Listeners();
    for (size_t i = 0; i < list.size(); ++i) list[i].fn(level, text);
}

void Log::SetEcho(bool on) { g_echo = on; }
bool Log::Echo() { return g_echo; }

int Log::AddListener(Listener listener) {
    int id = g_nextId++;
    Listeners().push_back({id, std::move(listener)});
    return id;
}

void Log::RemoveListener(int id) {
    auto& list = Listeners();
    list.erase(std::remove_if(list.begin(), list.end(), [id](const ListenerSlot& s) { return s.id == id; }),
               list.end());
}

LogCapture::LogCapture() {
    id_ = Log::AddListener([this](LogLevel level, std::string_view text) {
        entries_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { Log::RemoveListener(id_); }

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
