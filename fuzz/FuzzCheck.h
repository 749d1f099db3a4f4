#pragma once
// What every fuzz target shares: a check that turns a wrong result into a crash (the fuzzer
// keeps the input, the replay test fails on it), the rule every log line must keep, and a scratch
// resource folder for the loaders that read files.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace fuzz {

// Stops the run with the broken promise on standard error.
[[noreturn]] inline void Fail(std::string_view what) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

inline void Expect(bool ok, std::string_view what) {
    if (!ok) Fail(what);
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing past
// U+10FFFF.
inline bool IsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        uint32_t cp = 0, lowest = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1Fu, lowest = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0Fu, lowest = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07u, lowest = 0x10000;
        } else {
            return false;
        }
        if (s.size() - i <= extra) return false;  // cut short
        for (size_t k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (n & 0x3Fu);
        }
        if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// A line of text as a person reads it in a terminal: valid UTF-8 with no control bytes.
inline bool IsCleanLine(std::string_view s) {
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return false;
    }
    return IsUtf8(s);
}

inline void ExpectCleanLine(std::string_view text, std::string_view what) {
    if (!IsCleanLine(text)) Fail(std::string(what) + " is not one clean line: " + std::string(text.substr(0, 200)));
}

// Makes sure an engine runs: a target that made none of its own runs in one made here on first
// use, which lasts as long as the process (the resource roots and the log's listeners are an
// engine's).
inline void NeedEngine() {
    if (!eng::Engine::Exists()) static eng::Engine processEngine;
}

// Mutes the log for one input and checks, when it goes, that every line the running engine
// wrote was one clean line: whatever bytes came in, an error must not spill raw bytes into the
// terminal or the trace. A runner made after it has its own log: give it a CleanLog of its own.
class CleanLog {
public:
    CleanLog() { eng::Log::SetEcho(false); }
    ~CleanLog() {
        for (const eng::LogEntry& e : capture_.Entries()) ExpectCleanLine(e.text, "a log line");
    }
    CleanLog(const CleanLog&) = delete;
    CleanLog& operator=(const CleanLog&) = delete;

    const eng::LogCapture& Capture() const { return capture_; }

private:
    bool engineRuns_ = (NeedEngine(), true);  // before the capture, which listens to the engine
    eng::LogCapture capture_;
};

// A folder of its own, made on first use and the only resource root while the process runs, so a
// target can hand the loaders a file as the game would. Removed when the process ends normally.
class ScratchRoot {
public:
    ScratchRoot() {
        NeedEngine();
        std::string tmpl = (std::filesystem::temp_directory_path() / "duel_fuzz_XXXXXX").string();
        if (!mkdtemp(tmpl.data())) Fail("cannot make a scratch folder");
        dir_ = tmpl;
        eng::Resources::ClearRoots();
        eng::Resources::AddRoot(dir_);
    }
    ~ScratchRoot() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;

    // Writes `relative` under the folder (its parent folders too) and forgets every cached load,
    // so the next read sees these bytes. Returns the file's full path.
    std::filesystem::path Write(std::string_view relative, const uint8_t* data, size_t size) {
        const std::filesystem::path file = dir_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush()) Fail("cannot write " + file.string());
        eng::Resources::UnloadAll();
        return file;
    }
    std::filesystem::path Write(std::string_view relative, std::string_view text) {
        return Write(relative, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

}  // namespace fuzz
