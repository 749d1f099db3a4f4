/*
 * Turns the game's signals into a trace of one JSON object a line. The constructor connects a
 * lambda to each signal it follows; the lambda makes a temporary Line, chains its fields, and the
 * temporary's destructor writes the text when the statement ends. A line is thus complete before
 * the next one starts. Once End has run or a write has failed, further lines are dropped without a
 * word to the game.
 */
#include "app/TraceWriter.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>

#include "Scripts/Core/Entity.h"
#include "Scripts/Core/GameEvents.h"
#include "Scripts/Core/Player.h"
#include "app/AutoPlayer.h"
#include "engine/audio/Audio.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/files/FileWrite.h"
#include "engine/text/SafeText.h"

namespace {

// States other than these three are written as "Idle".
const char* ActionName(State s) {
    switch (s) {
        case State::arrow: return "Arrow";
        case State::attack: return "Attack";
        case State::dodge: return "Dodge";
        default: return "Idle";
    }
}

const char* KindName(ProjectileKind k) { return k == ProjectileKind::Straight ? "Straight" : "Parabola"; }

}  // namespace

// One JSON object, written field by field; the common fields come first.
class TraceWriter::Line {
public:
    // Leaves the object open after "ev" so that fields can follow; the destructor adds the closing
    // brace.
    Line(TraceWriter& w, const char* ev) : w_(w) {
        s_ = "{\"t\":";
        // From the double clocks: a float reading stops telling frames apart after a long run.
        Number(eng::Time::RealSeconds());
        s_ += ",\"gt\":";
        Number(eng::Time::GameSeconds());  // since start, wherever the origin is
        s_ += ",\"frame\":";
        s_ += std::to_string(eng::Time::FrameCount());
        Field("ev", ev);
    }
    ~Line() {
        // Tested when the line is finished, not when it is begun, which is why End sets ended_
        // after its own line.
        if (w_.ended_ || w_.Failed()) return;
        s_ += "}\n";
        // Cleared so that the failure text cannot come from an older, unrelated error.
        errno = 0;
        if (!w_.out_.Write(s_)) {
            w_.failure_ = eng::LastErrorText();
            return;
        }
        // Counts written lines only; a failed one has returned above.
        ++w_.lines_;
    }
    // Appends the text as a JSON string, one UTF-8 character at a time. A byte that starts no
    // valid character has length 0 and becomes one replacement escape, after which reading resumes
    // at the next byte.
    Line& Field(const char* key, std::string_view text) {
        Key(key);
        s_ += '"';
        for (size_t i = 0; i < text.size();) {
            const size_t n = eng::Utf8CharLength(text, i);
            if (n == 0) {
                s_ += "\\ufffd";  // JSON holds characters, not stray bytes
                ++i;
                continue;
            }
            // Characters of several bytes need no escape in JSON and are copied whole.
            if (n > 1) {
                s_.append(text, i, n);
                i += n;
                continue;
            }
            const auto c = static_cast<unsigned char>(text[i++]);
            switch (c) {
                case '"': s_ += "\\\""; break;
                case '\\': s_ += "\\\\"; break;
                case '\n': s_ += "\\n"; break;
                case '\r': s_ += "\\r"; break;
                case '\t': s_ += "\\t"; break;
                default:
                    if (c < 0x20) {
                        char buf[8];
                        std::snprintf(buf, sizeof buf, "\\u%04x", c);
                        s_ += buf;
                    } else {
                        s_ += static_cast<char>(c);
                    }
            }
        }
        s_ += '"';
        return *this;
    }
    // Without this a string literal would pick the bool overload.
    Line& Field(const char* key, const char* text) { return Field(key, std::string_view(text)); }
    Line& Field(const char* key, int v) {
        Key(key);
        s_ += std::to_string(v);
        return *this;
    }
    Line& Field(const char* key, bool v) {
        Key(key);
        s_ += v ? "true" : "false";
        return *this;
    }
    // Has its own name because a float or double given to Field would be ambiguous between the int
    // and bool overloads.
    Line& FieldNumber(const char* key, double v) {
        Key(key);
        Number(v);
        return *this;
    }

private:
    void Key(const char* key) {
        // The comma can always lead because the constructor has already written "t". The key is
        // not escaped, so it must be plain text.
        s_ += ",\"";
        s_ += key;
        s_ += "\":";
    }
    // Four decimals: enough for frame times, stable from run to run.
    void Number(double v) {
        char buf[32];
        // 1/60 of a second is written as 0.0167.
        std::snprintf(buf, sizeof buf, "%.4f", std::round(v * 10000.0) / 10000.0);
        s_ += buf;
    }
    TraceWriter& w_;
    std::string s_;
};

namespace {
std::string_view WhoName(const Entity& e) { return e.Owner().Name(); }
}  // namespace

TraceWriter::TraceWriter(TextOut& out, MatchWatcher& watcher)
    : out_(out), watcher_(watcher), matchesWritten_(watcher.MatchesEnded()) {
    GameEvents& events = GameEvents::Current();
    // The watcher listens first, so a match that ended with this state is known here; its
    // line follows the state line.
    connections_.push_back(events.stateChanged.Connect([this](GameState s) {
        // The temporary dies at the semicolon, so the state line is out before the match line
        // below is begun.
        Line(*this, "state").Field("state", eng::EnumName(s));
        const MatchResult& r = watcher_.LastResult();
        // LastResult keeps its value between matches; the index tells a new end from an old one.
        // After match 1 is written, the next Playing state still sees index 1 and adds nothing.
        if (r.index > matchesWritten_) {
            matchesWritten_ = r.index;
            Line(*this, "match").Field("result", r.win ? "win" : "loss").FieldNumber("duration", r.duration);
        }
    }));
    connections_.push_back(events.actionStarted.Connect([this](const Entity& e, State s) {
        Line(*this, "action").Field("who", WhoName(e)).Field("action", ActionName(s));
    }));
    connections_.push_back(events.musicStarted.Connect([this](std::string_view name) { Line(*this, "music").Field("name", name); }));
    connections_.push_back(events.popupShown.Connect([this](std::string_view text) { Line(*this, "popup").Field("text", text); }));
    connections_.push_back(events.cuePlayed.Connect([this](int index) { Line(*this, "cue").Field("index", index); }));
    connections_.push_back(events.launched.Connect([this](ProjectileKind k, const Entity& caster) {
        Line(*this, "launch").Field("kind", KindName(k)).Field("caster", WhoName(caster));
    }));
    connections_.push_back(events.landed.Connect([this](ProjectileKind k, const Entity& caster, bool hit) {
        Line(*this, "land").Field("kind", KindName(k)).Field("caster", WhoName(caster)).Field("hit", hit);
    }));
    connections_.push_back(events.damaged.Connect([this](const Entity& who, int amount, int health) {
        Line(*this, "damage").Field("who", WhoName(who)).Field("amount", amount).Field("health", health);
    }));
    connections_.push_back(events.bossPhase.Connect([this] { Line(*this, "boss"); }));
    // Only a player listening by ear decides from what it heard.
    connections_.push_back(AutoPlayer::Heard().Connect([this](State action, float onset) {
        Line(*this, "heard").Field("action", ActionName(action)).FieldNumber("onset", onset);
    }));
    connections_.push_back(eng::Log::Written().Connect([this](eng::LogLevel level, std::string_view text) {
        Line(*this, "log").Field("level", eng::LogLevelName(level)).Field("text", text);
    }));
    connections_.push_back(eng::Audio::Current().played.Connect([this](const eng::AudioPlay& p) {
        Line(*this, "sound").Field("name", p.clip).Field("source", p.source);
    }));
}

void TraceWriter::End(std::string_view reason) {
    if (ended_) return;
    // Must be a statement of its own before ended_ is set, or the destructor would drop this line.
    // A second call returns above, so the first reason stands.
    Line(*this, "end").Field("reason", reason);
    ended_ = true;
}

// Writes no end record: a trace has one only when End was called.
TraceWriter::~TraceWriter() = default;
