#include "engine/core/Time.h"

namespace eng {

void Time::Advance(float realDelta) {
    if (realDelta < 0) realDelta = 0;
    realDelta_ = realDelta;
    deltaTime_ = realDelta * timeScale_;
    realTimeD_ += realDelta;
    gameTimeD_ += deltaTime_;
    realTime_ = static_cast<float>(realTimeD_);
    gameTime_ = static_cast<float>(gameTimeD_);
    ++frameCount_;
}

void Time::Reset() {
    gameTimeD_ = realTimeD_ = 0;
    gameTime_ = deltaTime_ = realTime_ = realDelta_ = 0;
    timeScale_ = 1;
    frameCount_ = 0;
}

}  // namespace eng
