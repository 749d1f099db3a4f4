#pragma once
// Input: keys, mouse and touches, as seen by this frame. The service polls once a frame at
// FramePhase::Input (after the clocks advanced): it asks its source to queue what happened since
// the last poll, then applies the queue in order. The static queries read the current engine's
// input, so components call Input::GetKeyDown(KeyCode::W) directly. Positions are screen
// pixels with the origin at the bottom-left corner, as for the camera (Camera.h).
//
// Timing of a key (mouse buttons alike):
//   - GetKeyDown is true in the one frame whose poll saw the press, GetKeyUp in the one frame
//     whose poll saw the release, GetKey from the press frame until the release frame (excluded).
//   - A press and a release queued before the same poll still count: the key is down (and held)
//     this frame and up the next. So a tap shorter than a frame is never lost.
//   - A press of a key already held, or a release of a key not held, is ignored.
// Touches follow the same rule: one that begins and ends before the same poll shows as Began
// this frame and Ended the next; an ended touch stays in the list for its Ended frame only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Signal.h"
#include "engine/input/InputSource.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vec.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin at the bottom-left corner, y upwards
    Vec2 deltaPosition;  // movement since the last frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

class Input : public EngineService {
public:
    explicit Input(Engine& engine);
    ~Input() override;

    // --- queries of this frame, on the current engine's input ---
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);    // went up this frame
    static bool GetKey(KeyCode key);      // held this frame
    // A raw axis by name: "Mouse ScrollWheel" (wheel steps this frame, positive away from the
    // user), "Mouse X" / "Mouse Y" (mouse movement in pixels this frame),
    // "Horizontal" (A/D, arrows) and "Vertical" (W/S, arrows): -1, 0 or 1. An unknown name reads 0
    // and logs one warning the first time.
    static float GetAxisRaw(std::string_view axis);
    // The mouse position in screen pixels; whether a mouse has reported anything yet.
    static Vec2 MousePosition();
    static bool MousePresent();
    // Buttons 0 (left), 1 (right), 2 (middle); the same as KeyCode::Mouse0..Mouse2.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static int TouchCount();
    // Touch `index` (0..TouchCount()-1) in the order the fingers went down.
    static Touch GetTouch(int index);

    // The current engine's input service.
    static Input& Current() { return Engine::Current().Get<Input>(); }
    Engine& GetEngine() const { return engine_; }

    // --- feeding: sources, the window backend and tests queue events for the next poll ---
    // The source fed at every poll (owned; null for none). Replaces the previous one.
    void SetSource(std::unique_ptr<InputSource> source);
    InputSource* Source() const { return source_.get(); }
    void QueueKey(KeyCode key, bool down);
    void QueueMouseButton(int button, bool down);
    void QueueMousePosition(Vec2 position);
    void QueueScroll(float steps);
    // A touch event: Began adds the finger, Moved moves it, Ended/Canceled lifts it.
    void QueueTouch(int fingerId, Vec2 position, TouchPhase phase);

    // Emitted right after every poll (the user-interface pointer listens).
    Signal<> polled;

private:
    struct Event {
        enum class Kind : uint8_t { Key, MouseMove, Scroll, Touch } kind = Kind::Key;
        KeyCode key = KeyCode::None;
        bool down = false;
        int finger = 0;
        TouchPhase phase = TouchPhase::Began;
        Vec2 v;
        float amount = 0;
    };
    enum KeyBits : uint8_t { kHeld = 1, kDown = 2, kUp = 4, kReleaseNext = 8 };

    void Poll();
    void ApplyKey(KeyCode key, bool down);
    void ApplyTouch(const Event& e);
    float Axis(std::string_view axis);

    Engine& engine_;
    std::unique_ptr<InputSource> source_;
    std::vector<Event> queue_;
    std::vector<Event> applying_;  // the queue being applied (a source may queue meanwhile)
    std::array<uint8_t, kKeyCodeCount> keys_{};
    Vec2 mouse_;
    Vec2 mouseDelta_;
    bool mousePresent_ = false;
    float scroll_ = 0;
    std::vector<Touch> touches_;
    std::vector<Touch> touchEndNext_;  // lifts of fingers that began in the same poll
    std::vector<std::string> warnedAxes_;
};

}  // namespace eng
