#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/Transform.h"
#include "platform/tween/Ease.h"

namespace sky {

namespace {
// Sums of 1/60 s frames land a hair off whole durations; this keeps the end on the frame it is due.
constexpr double kTimeTolerance = 1e-6;
// Within this distance a path's first point counts as the start position and is not doubled.
constexpr float kSamePoint = 1e-5f;
// The shortest look-ahead used for orientation: a zero one would give no direction at all.
constexpr float kMinLookAhead = 1e-4f;

// Lands exactly on `to` at the end; eased values beyond 0…1 (OutBack) overshoot as they should.
float LerpEnd(float from, float to, float e) {
    return e == 1.0f ? to : from + (to - from) * e;
}
Vector3 LerpEnd(Vector3 from, Vector3 to, float e) {
    return e == 1.0f ? to : from + (to - from) * e;
}

// The world rotation that turns +y toward the direction of travel at path fraction `u`.
std::optional<float> FacingAt(const TweenPath& path, float u, float lookAhead, bool backwards) {
    float la = std::max(lookAhead, kMinLookAhead);
    u = std::clamp(u, 0.0f, 1.0f);
    // Near the end the look-ahead window stops at the end, keeping the final stretch's direction.
    Vector3 from = backwards ? path.PositionAt(std::max(u, la)) : path.PositionAt(std::min(u, 1.0f - la));
    Vector3 to =
        backwards ? path.PositionAt(std::max(u - la, 0.0f)) : path.PositionAt(std::min(u + la, 1.0f));
    Vector2 d = (to - from).xy();
    if (d.Length() < 1e-6f) return std::nullopt;
    return std::atan2(d.y, d.x) * kRad2Deg - 90.0f;
}
}  // namespace

void Tween::Reset(std::uint64_t id, GameObject& target, Transform* transform, Kind kind, float duration) {
    id_ = id;
    target_ = &target;
    transform_ = transform;
    kind_ = kind;
    duration_ = std::max(0.0f, duration);
    elapsed_ = 0;
    delayLeft_ = 0;
    ease_ = kDefaultEase;
    loops_ = 1;
    loopsDone_ = 0;
    loopType_ = LoopType::Restart;
    started_ = finished_ = false;
    lookAhead_ = -1;
    ReleaseCallbacks();
    points_.clear();
}

void Tween::ReleaseCallbacks() {
    onComplete_ = nullptr;
    setter_ = nullptr;
}

void Tween::ReservePath(std::size_t points, int resolution) {
    points_.reserve(points);
    waypoints_.reserve(points + 1);  // the start position comes first
    path_.Reserve(points + 1, resolution);
}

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

void Tween::Capture() {
    switch (kind_) {
        case Kind::Move:
        case Kind::MoveX:
        case Kind::MoveY:
            from_ = transform_->position();
            break;
        case Kind::Scale:
            from_ = transform_->localScale;
            break;
        case Kind::Rotate:
        case Kind::LocalRotate:
            from_.x = kind_ == Kind::LocalRotate ? transform_->localRotation : transform_->rotation();
            turn_ = rotateMode_ == RotateMode::Fast ? math::WrapAngle(to_.x - from_.x) : to_.x - from_.x;
            break;
        case Kind::Path:
            CapturePath();
            break;
        case Kind::Value:
            break;  // its start value is given
    }
}

void Tween::CapturePath() {
    const Vector3 start = transform_->position();
    waypoints_.assign(1, start);
    for (Vector3 p : points_) {
        if (pathMode_ != PathMode::Full3D) p.z = start.z;
        if (waypoints_.size() == 1 && Vector3::Distance(p, start) <= kSamePoint) continue;
        waypoints_.push_back(p);
    }
    path_.Assign(waypoints_, pathType_, resolution_);
}

void Tween::Apply(float e, bool backwards) {
    switch (kind_) {
        case Kind::Move:
            transform_->SetPosition(LerpEnd(from_, to_, e));
            break;
        case Kind::MoveX:
        case Kind::MoveY:
            ApplyAxis(e);
            break;
        case Kind::Scale:
            transform_->localScale = LerpEnd(from_, to_, e);
            break;
        case Kind::Rotate:
        case Kind::LocalRotate:
            ApplyRotation(e);
            break;
        case Kind::Path:
            ApplyPath(e, backwards);
            break;
        case Kind::Value:
            if (setter_) setter_(LerpEnd(from_.x, to_.x, e));
            break;
    }
}

// The other axes stay wherever they are at each update.
void Tween::ApplyAxis(float e) {
    Vector3 p = transform_->position();
    if (kind_ == Kind::MoveX)
        p.x = LerpEnd(from_.x, to_.x, e);
    else
        p.y = LerpEnd(from_.y, to_.y, e);
    transform_->SetPosition(p);
}

void Tween::ApplyRotation(float e) {
    const float deg = e == 1.0f ? to_.x : from_.x + turn_ * e;
    if (kind_ == Kind::LocalRotate)
        transform_->localRotation = deg;
    else
        transform_->SetRotation(deg);
}

void Tween::ApplyPath(float e, bool backwards) {
    transform_->SetPosition(path_.PositionAt(e));
    if (lookAhead_ < 0) return;
    if (auto facing = FacingAt(path_, e, lookAhead_, backwards)) transform_->SetRotation(*facing);
}

void Tween::ApplyAt(float fraction, bool backwards) {
    float t = backwards ? 1.0f - fraction : fraction;
    Apply(ApplyEase(ease_, t), backwards);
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
        Capture();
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
