#pragma once
// A live commentary of a run, one line per exchange: who did what, hit or miss, both healths
// as small bars, the boss phase and the result.
#include <memory>

class MatchWatcher;
class TextOut;

class Commentary {
public:
    // Listens while it lives; `watcher` must outlive it.
    Commentary(TextOut& out, MatchWatcher& watcher);
    ~Commentary();
    Commentary(const Commentary&) = delete;
    Commentary& operator=(const Commentary&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
