/*
 * Turns queued device events into the per-frame state that the static queries read. The Queue
 * calls only append to queue_; Poll, hooked to FramePhase::Input, first ages the last frame's
 * state, then lets the source queue more, swaps the queue out, applies it in order and emits
 * polled. A press or touch that starts and ends inside one poll is spread over two frames, through
 * kReleaseNext for keys and touchEndNext_ for touches. Mouse buttons are stored as keys, so they
 * share the key path.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"

namespace eng {

namespace {

int Index(KeyCode key) {
    int k = static_cast<int>(key);
    assert(k >= 0 && k < kKeyCodeCount && "not a key code");
    return k;
}

KeyCode MouseKey(int button) {
    assert(button >= 0 && button <= 2 && "mouse buttons are 0, 1 and 2");
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

bool Lifted(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

}  // namespace

Input::Input(Engine& engine) : engine_(engine) {
    queue_.reserve(64);
    applying_.reserve(64);
    touches_.reserve(10);
    touchEndNext_.reserve(10);
    engine.AddHook(FramePhase::Input, [this] { Poll(); });
}

Input::~Input() = default;

// --- static queries ---

bool Input::GetKeyDown(KeyCode key) { return Current().keys_[Index(key)] & kDown; }
bool Input::GetKeyUp(KeyCode key) { return Current().keys_[Index(key)] & kUp; }
bool Input::GetKey(KeyCode key) { return Current().keys_[Index(key)] & kHeld; }
float Input::GetAxisRaw(std::string_view axis) { return Current().Axis(axis); }
Vec2 Input::MousePosition() { return Current().mouse_; }
bool Input::MousePresent() { return Current().mousePresent_; }
bool Input::GetMouseButton(int button) { return GetKey(MouseKey(button)); }
bool Input::GetMouseButtonDown(int button) { return GetKeyDown(MouseKey(button)); }
bool Input::GetMouseButtonUp(int button) { return GetKeyUp(MouseKey(button)); }
int Input::TouchCount() { return static_cast<int>(Current().touches_.size()); }

Touch Input::GetTouch(int index) {
    const auto& touches = Current().touches_;
    assert(index >= 0 && index < static_cast<int>(touches.size()) && "touch index out of range");
    // Where asserts are compiled out, a bad index gives a default Touch, whose phase reads Began.
    if (index < 0 || index >= static_cast<int>(touches.size())) return {};
    return touches[index];
}

// --- feeding ---

void Input::SetSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }

void Input::QueueKey(KeyCode key, bool down) {
    // Called only for its assert, so a bad key is caught where it is queued and not later in the
    // poll.
    Index(key);
    Event e;
    e.kind = Event::Kind::Key;
    e.key = key;
    e.down = down;
    queue_.push_back(e);
}

void Input::QueueMouseButton(int button, bool down) { QueueKey(MouseKey(button), down); }

void Input::QueueMousePosition(Vec2 position) {
    Event e;
    e.kind = Event::Kind::MouseMove;
    e.v = position;
    queue_.push_back(e);
}

void Input::QueueScroll(float steps) {
    Event e;
    e.kind = Event::Kind::Scroll;
    e.amount = steps;
    queue_.push_back(e);
}

void Input::QueueTouch(int fingerId, Vec2 position, TouchPhase phase) {
    Event e;
    e.kind = Event::Kind::Touch;
    e.finger = fingerId;
    e.v = position;
    e.phase = phase;
    queue_.push_back(e);
}


// --- the poll ---

void Input::Poll() {
    // Last frame's edges end; releases held over from a same-frame tap come due.
    for (uint8_t& k : keys_) {
        // The whole byte is replaced, so kHeld ends too. A tap within one poll leaves 1 + 2 + 8 =
        // 11, this turns it into 4 (kUp), and the poll after that clears it to 0.
        if (k & kReleaseNext)
            k = kUp;
        else
            k &= static_cast<uint8_t>(~(kDown | kUp));
    }
    scroll_ = 0;
    mouseDelta_ = {};

    // Touches lifted last frame have been shown once and go now. This must come before the pending
    // lifts below, or those would be erased before a query could see them.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), Lifted), touches_.end());
    for (Touch& t : touches_) {
        t.deltaPosition = {};
        t.phase = TouchPhase::Stationary;
    }
    for (const Touch& pending : touchEndNext_) {
        for (Touch& t : touches_) {
            if (t.fingerId != pending.fingerId || Lifted(t)) continue;
            t.deltaPosition = pending.position - t.position;
            t.position = pending.position;
            t.phase = pending.phase;
            break;
        }
    }
    touchEndNext_.clear();

    // Fed after the old edges are cleared and before the swap, so what the source queues here
    // counts for this frame.
    if (source_) source_->Feed(*this);

    // Apply a snapshot: whatever is queued while applying waits for the next poll.
    applying_.swap(queue_);
    for (const Event& e : applying_) {
        switch (e.kind) {
        case Event::Kind::Key:
            ApplyKey(e.key, e.down);
            break;
        case Event::Kind::MouseMove:
            // The first position has nothing to be measured from, so it gives no movement.
            if (mousePresent_) mouseDelta_ += e.v - mouse_;
            mouse_ = e.v;
            mousePresent_ = true;
            break;
        case Event::Kind::Scroll:
            scroll_ += e.amount;
            break;
        case Event::Kind::Touch:
            ApplyTouch(e);
            break;
        }
    }
    // Emptied but with its capacity kept, so the next swap hands queue_ an empty vector that is
    // ready to fill.
    applying_.clear();

    // By index: work may add more work.
    polled();
}

void Input::ApplyKey(KeyCode key, bool down) {
    uint8_t& k = keys_[Index(key)];
    if (down) {
        if (k & kHeld) {
            k &= static_cast<uint8_t>(~kReleaseNext);  // pressed again after a tap: stays held
            return;
        }
        // kUp is not cleared: a held key released and pressed again in one poll ends at 4 + 1 + 2
        // = 7, so GetKeyUp, GetKeyDown and GetKey are all true that frame.
        k |= kHeld | kDown;
        return;
    }
    if (!(k & kHeld) || (k & kReleaseNext)) return;
    if (k & kDown)
        k |= kReleaseNext;  // went down in this poll: down this frame, up the next
    else
        k = static_cast<uint8_t>((k & ~kHeld) | kUp);
}

void Input::ApplyTouch(const Event& e) {
    Touch* t = nullptr;
    // A lifted touch stays listed for its last frame, so a finger id that comes down again then
    // must not match it and gets an entry of its own.
    for (Touch& c : touches_)
        if (c.fingerId == e.finger && !Lifted(c)) t = &c;

    if (e.phase == TouchPhase::Began) {
        if (t) return;  // that finger is already down
        touches_.push_back({e.finger, e.v, {}, TouchPhase::Began});
        return;
    }
    // A move or lift of a finger that is not down is ignored.
    if (!t) return;
    bool lift = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
    for (const Touch& p : touchEndNext_)
        if (p.fingerId == e.finger) return;  // already lifted, shown next frame

    // Poll sets older touches to Stationary, so Began here means this same poll. A touch that
    // begins at x 10 and ends at x 14 shows as Began at 10 now, then as Ended at 14 with a delta
    // of 4.
    if (lift && t->phase == TouchPhase::Began) {
        // Began in this poll: keep it Began this frame, lift it at the next poll.
        touchEndNext_.push_back({e.finger, e.v, {}, e.phase});
        return;
    }
    // Added up, since several moves may arrive in one poll. A touch that began in this poll keeps
    // its Began phase even when it moves.
    t->deltaPosition += e.v - t->position;
    t->position = e.v;
    if (lift)
        t->phase = e.phase;
    else if (t->phase != TouchPhase::Began)
        t->phase = TouchPhase::Moved;
}

float Input::Axis(std::string_view axis) {
    auto held = [this](KeyCode a, KeyCode b) {
        // The two key bytes are joined first, so holding D and the right arrow together still
        // gives 1, not 2. Opposite directions held together cancel to 0.
        return ((keys_[Index(a)] | keys_[Index(b)]) & kHeld) ? 1.0f : 0.0f;
    };
    if (axis == "Mouse ScrollWheel") return scroll_;
    if (axis == "Mouse X") return mouseDelta_.x;
    if (axis == "Mouse Y") return mouseDelta_.y;
    if (axis == "Horizontal") return held(KeyCode::D, KeyCode::RightArrow) - held(KeyCode::A, KeyCode::LeftArrow);
    if (axis == "Vertical") return held(KeyCode::W, KeyCode::UpArrow) - held(KeyCode::S, KeyCode::DownArrow);
    // Each unknown name is remembered, so asking for it every frame logs a single warning.
    if (std::find(warnedAxes_.begin(), warnedAxes_.end(), axis) == warnedAxes_.end()) {
        warnedAxes_.emplace_back(axis);
        Log::Warning("Input axis not known: " + std::string(axis));
    }
    return 0;
}

}  // namespace eng
