#include "app/FramePacer.h"

#include <algorithm>

namespace {
FramePacer::Clock::duration Seconds(double s) {
    return std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(s));
}
}  // namespace

FramePacer::FramePacer(int refreshHz) : refresh_(refreshHz > 0 ? refreshHz : kUnknownRefresh) {}

FramePacer::Clock::time_point FramePacer::NextFrame(Clock::time_point now, bool idle) {
    // From the frame that was due (no drift), or from now when it began early (an event woke
    // an idle wait); behind the beat, the next frame begins at once and the beat starts there.
    const Clock::time_point from = due_ ? std::min(*due_, now) : now;
    due_ = std::max(from + Seconds(Interval(idle)), now);
    earliest_ = std::min(*due_, now + Seconds(Interval(false)));
    return *due_;
}
