#pragma once
// Where input comes from: the window backend, or a script when headless. The input service
// calls Feed once a frame at its poll, after the clocks advanced, and the source queues what
// happened since the previous poll (Input::QueueKey and friends).
namespace eng {

class Input;

class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Feed(Input& input) = 0;
};

}  // namespace eng
