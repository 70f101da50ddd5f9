#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/tween/Ease.h"

namespace sky {

namespace {
// Sums of 1/60 s frames land a hair off whole durations; this keeps the end on the frame it is due.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

Tween::Tween(std::uint64_t id, GameObject& target, float duration, Capture capture, Apply apply)
    : id_(id),
      target_(&target),
      duration_(std::max(0.0f, duration)),
      capture_(std::move(capture)),
      apply_(std::move(apply)) {}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
    onComplete_ = std::move(action);
    return *this;
}

Tween& Tween::SetLookAt(float lookAhead) {
    lookAhead_ = std::clamp(lookAhead, 0.0f, 1.0f);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    delayLeft_ = std::max(0.0f, seconds);
    return *this;
}

void Tween::ApplyAt(float fraction, bool backwards) {
    float t = backwards ? 1.0f - fraction : fraction;
    apply_(ApplyEase(ease_, t), backwards);
}

bool Tween::Advance(float dt) {
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > kTimeTolerance) return false;
        dt = std::max(0.0f, -delayLeft_);  // the rest of this frame already counts for the tween
        delayLeft_ = 0;
    }
    if (!started_) {
        started_ = true;
        if (capture_) capture_();
    }
    if (duration_ <= 0) {
        ApplyAt(1, Backwards());
        return loops_ >= 0;
    }
    elapsed_ += dt;
    while (elapsed_ + kTimeTolerance >= duration_) {
        if (loops_ >= 0 && loopsDone_ + 1 >= loops_) {
            ApplyAt(1, Backwards());
            return true;
        }
        elapsed_ = std::max(0.0, elapsed_ - duration_);
        ++loopsDone_;
    }
    ApplyAt(static_cast<float>(elapsed_ / duration_), Backwards());
    return false;
}

}  // namespace sky
