#include "app/AutoPlayer.h"

#include <algorithm>
#include <string_view>

#include "Scripts/Core/Entity.h"
#include "Scripts/Core/GameEvents.h"
#include "Scripts/Core/Hero.h"
#include "Scripts/Core/Player.h"
#include "app/ActionEar.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

using eng::KeyCode;

namespace {

// Real seconds a player takes to click a button that appeared.
constexpr float kClickLo = 0.4f, kClickHi = 1.0f;
// A press the hero refused (its cool-down still ran) is tried again this soon, as a player
// hammers the key; an answer not taken this long after it was due is dropped.
constexpr float kRepress = 0.05f;
constexpr float kGiveUp = 0.8f;
// A late answer: the player looked away for a moment.
constexpr float kLateLo = 0.35f, kLateHi = 0.9f;
// A monster's strike lands this long after it began; a dodge begun later is no use and only
// holds the hero up for the next answer.
constexpr float kStrikeLands = 0.72f;

// How a player of a given skill reacts. Reaction times are the average of two uniform draws
// over [lo, lo + width], so they gather in the middle as human ones do.
struct Hands {
    float reactLo;
    float reactWidth;
    float lateChance;
    float wrongChance;    // pressing the wrong key although the hint was read right
    float mishearChance;  // telling the sounds apart by ear alone is harder
};

// Measured with the scene's health of 10 and 24: skill 1 wins nearly every match, 0.8 about
// two in three, 0.5 hardly any.
Hands HandsFor(float skill) {
    const float m = 1.0f - std::clamp(skill, 0.0f, 1.0f);
    return Hands{0.12f + 0.4f * m, 0.1f + 0.5f * m, 0.2f * m, 0.4f * m, 0.7f * m};
}

// What each monster action asks for.
KeyCode CounterKey(State monsterAction) {
    switch (monsterAction) {
        case State::attack: return KeyCode::A;  // dodge the strike
        case State::arrow: return KeyCode::D;   // strike back while it shoots
        case State::dodge: return KeyCode::W;   // an arrow catches the dodge
        case State::idle: break;
    }
    return KeyCode::None;
}

// The action a hint names the answer to, or idle for any other text (the boss hint among them).
State FromHint(std::string_view text) {
    if (text == "躲避") return State::attack;
    if (text == "攻击") return State::arrow;
    if (text == "射箭") return State::dodge;
    return State::idle;
}

// The action a monster's clip belongs to ("Monster_1_Arrow" and the like), or idle.
State FromSound(std::string_view clip, std::string_view source) {
    constexpr std::string_view kPrefix = "Monster_";
    if (source != "Monster" || clip.substr(0, kPrefix.size()) != kPrefix) return State::idle;
    if (clip.ends_with("_Attack")) return State::attack;
    if (clip.ends_with("_Arrow")) return State::arrow;
    if (clip.ends_with("_Dodge")) return State::dodge;
    return State::idle;
}

}  // namespace

struct AutoPlayer::Impl {
    std::unique_ptr<ActionEar> ear;
    eng::Mixer* mixer = nullptr;
    eng::Connection popup, action, sound;

    // What was seen and heard of the latest monster action; frame 0 when nothing is new.
    struct Notice {
        uint64_t frame = 0;
        float time = 0;            // real seconds
        State seen = State::idle;  // from the hint
        State heard = State::idle; // from the sound
    } notice;

    // The answer under way.
    struct Pending {
        bool active = false;
        bool pressed = false;  // pressed at least once
        KeyCode key = KeyCode::None;
        KeyCode right = KeyCode::None;
        float due = 0;        // real seconds
        float nextPress = 0;  // real seconds
    } answer;

    KeyCode heldKey = KeyCode::None;
    uint64_t downFrame = 0;
    uint64_t releaseFrame = 0;

    float clickAt = -1;  // real seconds; < 0 while no click is planned
    bool startClicked = false;

    // The real seconds above count from here: the player's own origin, moved to the present
    // between matches once the clock has run long, so its floats keep their precision.
    double origin = 0;
    float Now() const { return static_cast<float>(eng::Time::RealSeconds() - origin); }
    void RenewOrigin() {
        const double now = eng::Time::RealSeconds();
        if (now - origin < eng::Time::kOriginSpan || clickAt >= 0) return;
        origin = now;
    }

    void Note(State seen, State heard) { Note(seen, heard, Now()); }
    // `time` in the player's real seconds.
    void Note(State seen, State heard, float time) {
        const uint64_t frame = eng::Time::FrameCount();
        if (notice.frame != frame) notice = Notice{frame, time, State::idle, State::idle};
        if (seen != State::idle) notice.seen = seen;
        if (heard != State::idle) notice.heard = heard;
    }
};

AutoPlayer::AutoPlayer(float skill, bool byEar) : skill(skill), byEar(byEar), impl_(std::make_unique<Impl>()) {}

AutoPlayer::AutoPlayer(const AutoPlayer& other)
    : eng::Behaviour<AutoPlayer>(other),
      skill(other.skill),
      byEar(other.byEar),
      impl_(std::make_unique<Impl>()),
      answers_(other.answers_),
      rightAnswers_(other.rightAnswers_) {}

AutoPlayer::~AutoPlayer() { Unlisten(); }

void AutoPlayer::Wake() { Listen(); }

void AutoPlayer::OnDestroyed() { Unlisten(); }

void AutoPlayer::Listen() {
    Impl& p = *impl_;
    if (byEar) {
        eng::NullAudioDevice* null = eng::Audio::Current().NullDevice();
        if (!null) {
            eng::Log::Error("The automatic player cannot listen: the sound does not go through the null device");
        } else {
            p.mixer = &null->StartMixing();
            p.ear = std::make_unique<ActionEar>(p.mixer->SampleRate(), p.mixer->OutputGain());
            p.ear->LearnContent([](std::string_view clip) { return FromSound(clip, "Monster"); });
            if (!p.ear->Learned()) eng::Log::Warning("The automatic player found no monster sound to learn");
        }
    }
    // By ear neither the hints nor the names of the clips reach the player.
    if (!byEar) p.popup = GameEvents::Current().popupShown.Connect([&p](std::string_view text) {
        const State s = FromHint(text);
        if (s != State::idle) p.Note(s, State::idle);
    });
    if (!byEar) p.sound = eng::Audio::Current().played.Connect([&p](const eng::AudioPlay& play) {
        const State s = FromSound(play.clip, play.source);
        if (s != State::idle) p.Note(State::idle, s);
    });
    // Seeing one's own hero move tells that the press was taken.
    p.action = GameEvents::Current().actionStarted.Connect([&p](const Entity& who, State) {
        if (!eng::IsA<Hero>(who)) return;
        if (p.answer.active && p.answer.pressed) p.answer.active = false;
    });
}

void AutoPlayer::Unlisten() {
    if (!impl_) return;
    Impl& p = *impl_;
    p.popup.Disconnect();
    p.action.Disconnect();
    p.sound.Disconnect();
}

void AutoPlayer::Step() {
    Impl& p = *impl_;
    const float now = p.Now();
    // A press lasts one frame.
    if (p.heldKey != KeyCode::None && eng::Time::FrameCount() > p.downFrame) {
        eng::Input::Current().QueueKey(p.heldKey, false);
        p.heldKey = KeyCode::None;
        p.releaseFrame = eng::Time::FrameCount();
    }
    Player* player = Player::Recorded();
    if (!player) return;
    ListenToMix(player->state == GameState::Playing);
    if (player->state != GameState::Playing) {
        p.answer.active = false;
        p.notice.frame = 0;
        p.RenewOrigin();
        PressStart(p.Now());
        return;
    }
    p.startClicked = false;
    p.clickAt = -1;
    if (p.notice.frame != 0) {
        Decide();
        p.notice.frame = 0;
    }
    Answer(now);
}

namespace {
struct HeardNotices : eng::EngineService {
    eng::Signal<State, float> heard;
};
}  // namespace

eng::Signal<State, float>& AutoPlayer::Heard() { return eng::OwnedState<HeardNotices>().heard; }

void AutoPlayer::ListenToMix(bool playing) {
    Impl& p = *impl_;
    if (!p.ear) return;
    // The ear hears every frame, so that it knows what sounds before a match begins.
    for (const ActionEar::Heard& h : p.ear->Listen(p.mixer->LastBlock(), p.mixer->LastBlockStart())) {
        if (!playing) continue;
        const double onset = static_cast<double>(h.onsetSample) / p.mixer->SampleRate();  // real seconds since start
        Heard()(h.action, static_cast<float>(onset));
        p.Note(State::idle, h.action, static_cast<float>(onset - p.origin));
    }
}

void AutoPlayer::PressStart(float now) {
    Impl& p = *impl_;
    Player& player = *Player::Recorded();
    // After a loss the fail screen covers the way; after a win the start button comes back.
    eng::Button* button = nullptr;
    if (player.goFail && player.goFail->ActiveInHierarchy())
        button = player.goFail->GetComponent<eng::Button>();
    else if (player.btnStart && player.btnStart->Owner().ActiveInHierarchy())
        button = player.btnStart.Get();
    // One click per match: a second one during the start fade would start it twice.
    if (!button || p.startClicked) {
        p.clickAt = -1;
        return;
    }
    if (p.clickAt < 0) p.clickAt = now + eng::Random::Range(kClickLo, kClickHi);
    if (now < p.clickAt) return;
    p.clickAt = -1;
    if (button->Click()) p.startClicked = true;
}

void AutoPlayer::Decide() {
    Impl& p = *impl_;
    const Impl::Notice& n = p.notice;
    // The boss hint alone tells nothing; the sound of the same action does.
    const bool read = n.seen != State::idle;
    const State perceived = read ? n.seen : n.heard;
    if (perceived == State::idle) return;

    const Hands hands = HandsFor(skill);
    float reaction = hands.reactLo + hands.reactWidth * 0.5f * (eng::Random::Value() + eng::Random::Value());
    if (eng::Random::Value() < hands.lateChance) reaction += eng::Random::Range(kLateLo, kLateHi);
    const KeyCode right = CounterKey(perceived);
    KeyCode key = right;
    // By ear the mishearing is the ear's own; only the hands may still slip.
    if (eng::Random::Value() < (read || byEar ? hands.wrongChance : hands.mishearChance)) {
        // One of the two other keys.
        constexpr KeyCode kKeys[] = {KeyCode::W, KeyCode::A, KeyCode::D};
        KeyCode others[2];
        int k = 0;
        for (KeyCode c : kKeys)
            if (c != right) others[k++] = c;
        key = others[eng::Random::Range(0, 2)];
    }
    const float due = n.time + reaction;
    if (key == KeyCode::A && perceived == State::attack && due > n.time + kStrikeLands) return;
    // A newer action takes the player's attention from an answer not yet given.
    p.answer = Impl::Pending{true, false, key, right, due, due};
}

void AutoPlayer::Answer(float now) {
    Impl& p = *impl_;
    Impl::Pending& a = p.answer;
    if (!a.active || p.heldKey != KeyCode::None || eng::Time::FrameCount() <= p.releaseFrame) return;
    if (now < a.nextPress) return;
    if (now > a.due + kGiveUp) {
        a.active = false;
        return;
    }
    eng::Input::Current().QueueKey(a.key, true);
    p.heldKey = a.key;
    p.downFrame = eng::Time::FrameCount();
    a.nextPress = now + kRepress;
    if (!a.pressed) {
        a.pressed = true;
        ++answers_;
        if (a.key == a.right) ++rightAnswers_;
    }
}
