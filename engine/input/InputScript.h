#pragma once
// Timed input for headless runs, one command a line:
//   TIME press KEY      the key goes down
//   TIME release KEY    the key goes up
//   TIME tap KEY        down this frame, up the next
//   TIME click NAME     clicks the button on the scene object named NAME (the rest of the line)
// TIME is seconds of unscaled time since start; KEY a letter, "Space" or "Escape" (any key name
// KeyFromName knows). "#" starts a comment; blank lines are skipped.
// A ScriptInputSource plays a script: each command fires in the first frame whose real time
// reaches its TIME; commands of equal TIME fire in file order.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputSource.h"
#include "engine/input/KeyCode.h"

namespace eng {

enum class ScriptAction { Press, Release, Tap, Click };

struct ScriptCommand {
    float time = 0;  // seconds of real time since start
    ScriptAction action = ScriptAction::Press;
    KeyCode key = KeyCode::None;  // press, release, tap
    std::string objectName;       // click
    int line = 0;                 // 1-based line in the text
};

class InputScript {
public:
    // Parses a whole script. On failure returns empty and, when `error` is given, sets it to one
    // line naming the line number and the problem ("line 3: unknown key 'Shift'").
    static std::optional<InputScript> Parse(std::string_view text, std::string* error = nullptr);
    // Reads and parses a file; a file that cannot be read gives an error naming its path.
    static std::optional<InputScript> Load(const std::string& path, std::string* error = nullptr);
    // The largest script file Load reads.
    static constexpr size_t kMostFileBytes = size_t{16} << 20;

    // Sorted by time, file order kept among equal times.
    const std::vector<ScriptCommand>& Commands() const { return commands_; }

private:
    std::vector<ScriptCommand> commands_;
};

// Clicks the on-screen button on the scene object of that name; returns whether it clicked, and
// otherwise why not ("no scene object named ... to click"). The interface supplies one
// (Button::ClickObject): input knows no buttons.
using ObjectClick = std::function<bool(std::string_view objectName, std::string* why)>;

class ScriptInputSource : public InputSource {
public:
    // Without `click`, a click line is told in the log and does nothing.
    explicit ScriptInputSource(InputScript script, ObjectClick click = {});
    void Feed(Input& input) override;
    // Every command has fired.
    bool Finished() const { return next_ >= script_.Commands().size(); }
    const InputScript& Script() const { return script_; }

private:
    void Fire(const ScriptCommand& c, Input& input);
    InputScript script_;
    ObjectClick click_;
    size_t next_ = 0;
};

}  // namespace eng
