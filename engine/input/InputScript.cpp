/*
 * Turns script text into commands sorted by time and plays them into the input queue as real time
 * passes. Load reads a file and hands its text to Parse, which lets ParseLine fill one command for
 * each line that is not blank; the first bad line ends the parse with an error. ScriptInputSource
 * then walks the sorted list with a cursor that moves only forward, and Feed fires whatever has
 * come due.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "engine/files/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/text/FloatText.h"
#include "engine/text/SafeText.h"

namespace eng {

namespace {

// The clocks add float steps in double; a command at 1.0 s must not slip a frame because
// sixty steps of 1/60 s add up to 0.99999994.
constexpr double kTimeSlack = 1e-5;

// Newline is absent because Parse has already split on it; the carriage return is here so that
// lines ending in CR LF read the same.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the first word of `s` (which must start with a non-blank).
std::string_view NextWord(std::string_view& s) {
    size_t end = 0;
    while (end < s.size() && !IsBlank(s[end])) ++end;
    std::string_view word = s.substr(0, end);
    // Trimming leaves the remainder empty or starting with a non-blank, so the next call's
    // precondition holds and ParseLine can detect a missing word with empty().
    s = Trim(s.substr(end));
    return word;
}

// Parses one line without its comment; returns the problem, or empty when it is fine.
std::string ParseLine(std::string_view rest, ScriptCommand& out) {
    std::string_view timeText = NextWord(rest);
    float time = 0;
    auto [end, ec] = ParseFloat(timeText.data(), timeText.data() + timeText.size(), time);
    // The whole word must be used up, so "1.5s" is refused. An infinite time would never come due,
    // and NaN would break the ordering the sort in Parse relies on.
    if (ec != std::errc() || end != timeText.data() + timeText.size() || !std::isfinite(time))
        return "time " + Quoted(timeText) + " is not a number of seconds";
    if (time < 0) return "time " + Quoted(timeText) + " is negative";
    out.time = time;

    if (rest.empty()) return "missing command after the time (press, release, tap or click)";
    std::string_view command = NextWord(rest);
    // A click takes all that is left as the name, so "2 click Main Menu" names the object "Main
    // Menu"; the key commands below take exactly one word.
    if (command == "click") {
        if (rest.empty()) return "'click' needs the name of a scene object";
        out.action = ScriptAction::Click;
        out.objectName = std::string(rest);
        return {};
    }
    if (command == "press")
        out.action = ScriptAction::Press;
    else if (command == "release")
        out.action = ScriptAction::Release;
    else if (command == "tap")
        out.action = ScriptAction::Tap;
    else
        return "unknown command " + Quoted(command) + " (expected press, release, tap or click)";

    if (rest.empty()) return Quoted(command) + " needs a key (a letter, Space or Escape)";
    std::string_view keyText = NextWord(rest);
    std::optional<KeyCode> key = KeyFromName(keyText);
    if (!key) return "unknown key " + Quoted(keyText) + " (a letter, Space or Escape)";
    if (!rest.empty()) return "unexpected " + Quoted(rest) + " after the key";
    out.key = *key;
    return {};
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string* error) {
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    InputScript script;
    int lineNumber = 0;
    while (!text.empty() || lineNumber == 0) {
        ++lineNumber;
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // With no newline left, nl + 1 would wrap to 0 and give the same text again without end,
        // hence the separate case.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);

        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        ScriptCommand c;
        c.line = lineNumber;
        std::string problem = ParseLine(line, c);
        if (!problem.empty()) {
            if (error) *error = "line " + std::to_string(lineNumber) + ": " + problem;
            return std::nullopt;
        }
        script.commands_.push_back(std::move(c));
    }
    // Feed stops at the first command not yet due, so the list must be in time order. A stable
    // sort keeps a press ahead of a release written below it for the same time.
    std::stable_sort(script.commands_.begin(), script.commands_.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::nullopt;
    };
    // With an error code the folder test does not throw; a path it cannot query counts as no
    // folder and is left to the read below.
    std::error_code ec;
    // A folder opens like a file and reads as nothing: an empty script that hides the mistake.
    if (std::filesystem::is_directory(path, ec)) return fail(OneLine(path) + " is a folder, not an input script");
    FileError read{};
    const std::optional<std::string> text = ReadFileText(path, kMostFileBytes, &read);
    if (read == FileError::TooLarge)
        return fail("the input script " + OneLine(path) + " is too large: " + Describe(read, kMostFileBytes));
    if (!text) return fail("cannot read the input script " + OneLine(path));
    std::string problem;
    std::optional<InputScript> script = Parse(*text, &problem);
    if (!script) return fail(OneLine(path) + ": " + problem);
    return script;
}

ScriptInputSource::ScriptInputSource(InputScript script, ObjectClick click)
    : script_(std::move(script)), click_(std::move(click)) {}

void ScriptInputSource::Feed(Input& input) {
    // The cursor moves on before Fire runs, so no command fires twice; one long frame may fire
    // several, in order.
    const auto& commands = script_.Commands();
    double now = Time::RealSeconds() + kTimeSlack;
    while (next_ < commands.size() && commands[next_].time <= now) Fire(commands[next_++], input);
}

void ScriptInputSource::Fire(const ScriptCommand& c, Input& input) {
    switch (c.action) {
    case ScriptAction::Press:
        input.QueueKey(c.key, true);
        break;
    case ScriptAction::Release:
        input.QueueKey(c.key, false);
        break;
    case ScriptAction::Tap:
        // Both in one poll: down this frame, up the next (see Input.h).
        input.QueueKey(c.key, true);
        input.QueueKey(c.key, false);
        break;
    case ScriptAction::Click: {
        std::string why = "nothing here clicks " + Quoted(c.objectName);
        // The callback is tested first because calling an empty std::function throws; the default
        // reason is then logged. A failed click does not stop the script.
        if (!click_ || !click_(c.objectName, &why)) Log::Warning("Input script line " + std::to_string(c.line) + ": " + why);
        break;
    }
    }
}

}  // namespace eng
