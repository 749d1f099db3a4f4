/*
 * Copies each line the current engine logs into a bounded queue and counts it by level, so the
 * counts go on past what the queue still holds.
 */
#include "editor/EditorLog.h"

namespace editor {

EditorLog::EditorLog(size_t limit) : limit_(limit) {}

void EditorLog::ListenToCurrentEngine() {
    connection_ = eng::Log::Written().Connect([this](eng::LogLevel level, std::string_view text) {
        ++counts_[static_cast<int>(level)];
        lines_.push_back({level, std::string(text)});
        if (lines_.size() > limit_) lines_.pop_front();
    });
}

EditorLog::~EditorLog() = default;

void EditorLog::Clear() {
    lines_.clear();
    for (int& c : counts_) c = 0;
}

}  // namespace editor
