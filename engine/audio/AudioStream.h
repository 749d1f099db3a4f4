#pragma once
// A clip's frames read in order, piece by piece: how a device sounds a long encoded clip (the
// music) without decoding it whole. Each reader keeps a position of its own and holds the bytes
// it reads, so it may outlive the clip it came from; like the clip, it is used on one thread.
#include <cstddef>
#include <cstdint>
#include <span>

namespace eng {

class AudioStream {
public:
    virtual ~AudioStream() = default;

    // Writes the frames from the position on into `out` (interleaved by channel, as many whole
    // frames as fit and are left before the clip's end) and moves past them; returns how many.
    // 0 at the end. A clip always yields exactly its Frames(): what cannot be decoded is silence.
    virtual size_t Read(std::span<int16_t> out) = 0;
    // Moves the position to `frame` (less than the clip's Frames()).
    virtual void Seek(size_t frame) = 0;
};

}  // namespace eng
