#include "platform/TweenManager.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/tween/TweenPath.h"

namespace sky {

namespace {

// Lands exactly on `to` at the end; eased values beyond 0…1 (OutBack) overshoot as they should.
float LerpEnd(float from, float to, float e) {
    return e == 1.0f ? to : from + (to - from) * e;
}
Vector3 LerpEnd(Vector3 from, Vector3 to, float e) {
    return e == 1.0f ? to : from + (to - from) * e;
}

// Within this distance a path's first point counts as the start position and is not doubled.
constexpr float kSamePoint = 1e-5f;
// The shortest look-ahead used for orientation: a zero one would give no direction at all.
constexpr float kMinLookAhead = 1e-4f;

struct PathState {
    std::vector<Vector3> points;
    PathType type;
    PathMode mode;
    int resolution;
    std::optional<TweenPath> path;  // built when the tween starts, from the start position on
};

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

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

Tween& TweenManager::Add(GameObject& target, float duration, Tween::Capture capture, Tween::Apply apply) {
    tweens_.push_back(
        std::unique_ptr<Tween>(new Tween(nextId_++, target, duration, std::move(capture), std::move(apply))));
    return *tweens_.back();
}

Tween& TweenManager::Move(Transform& target, Vector3 to, float duration) {
    auto from = std::make_shared<Vector3>();
    Transform* t = &target;
    return Add(
        target.gameObject(), duration, [t, from] { *from = t->position(); },
        [t, from, to](float e, bool) { t->SetPosition(LerpEnd(*from, to, e)); });
}

Tween& TweenManager::MoveY(Transform& target, float toY, float duration) {
    auto from = std::make_shared<float>();
    Transform* t = &target;
    return Add(
        target.gameObject(), duration, [t, from] { *from = t->position().y; },
        [t, from, toY](float e, bool) {
            Vector3 p = t->position();
            p.y = LerpEnd(*from, toY, e);
            t->SetPosition(p);
        });
}

Tween& TweenManager::MoveX(Transform& target, float toX, float duration) {
    auto from = std::make_shared<float>();
    Transform* t = &target;
    return Add(
        target.gameObject(), duration, [t, from] { *from = t->position().x; },
        [t, from, toX](float e, bool) {
            Vector3 p = t->position();
            p.x = LerpEnd(*from, toX, e);
            t->SetPosition(p);
        });
}

Tween& TweenManager::Path(Transform& target, std::vector<Vector3> points, float duration, PathType type,
                          PathMode mode, int resolution) {
    auto state =
        std::make_shared<PathState>(PathState{std::move(points), type, mode, resolution, std::nullopt});
    Transform* t = &target;
    auto capture = [t, state] {
        Vector3 start = t->position();
        std::vector<Vector3> waypoints{start};
        for (Vector3 p : state->points) {
            if (state->mode != PathMode::Full3D) p.z = start.z;
            if (waypoints.size() == 1 && Vector3::Distance(p, start) <= kSamePoint) continue;
            waypoints.push_back(p);
        }
        state->path.emplace(std::move(waypoints), state->type, state->resolution);
    };
    Tween& tween = Add(target.gameObject(), duration, capture, nullptr);
    Tween* self = &tween;
    tween.apply_ = [t, state, self](float e, bool backwards) {
        const TweenPath& path = *state->path;
        t->SetPosition(path.PositionAt(e));
        if (self->lookAhead_ < 0) return;
        if (auto facing = FacingAt(path, e, self->lookAhead_, backwards)) t->SetRotation(*facing);
    };
    return tween;
}

Tween& TweenManager::AddRotation(Transform& target, float toDeg, float duration, RotateMode mode,
                                 bool local) {
    auto delta = std::make_shared<float>();
    auto from = std::make_shared<float>();
    Transform* t = &target;
    auto capture = [t, from, delta, toDeg, mode, local] {
        *from = local ? t->localRotation : t->rotation();
        *delta = mode == RotateMode::Fast ? math::WrapAngle(toDeg - *from) : toDeg - *from;
    };
    auto apply = [t, from, delta, toDeg, local](float e, bool) {
        float deg = e == 1.0f ? toDeg : *from + *delta * e;
        if (local)
            t->localRotation = deg;
        else
            t->SetRotation(deg);
    };
    return Add(target.gameObject(), duration, capture, apply);
}

Tween& TweenManager::Rotate(Transform& target, float toDeg, float duration, RotateMode mode) {
    return AddRotation(target, toDeg, duration, mode, false);
}

Tween& TweenManager::LocalRotate(Transform& target, float toDeg, float duration, RotateMode mode) {
    return AddRotation(target, toDeg, duration, mode, true);
}

Tween& TweenManager::Spin(Transform& target, float turnDeg, float seconds) {
    return LocalRotate(target, target.localRotation + turnDeg, seconds, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
}

Tween& TweenManager::Scale(Transform& target, Vector3 to, float duration) {
    auto from = std::make_shared<Vector3>();
    Transform* t = &target;
    return Add(
        target.gameObject(), duration, [t, from] { *from = t->localScale; },
        [t, from, to](float e, bool) { t->localScale = LerpEnd(*from, to, e); });
}

Tween& TweenManager::Value(GameObject& owner, float from, float to, float duration,
                           std::function<void(float)> setter) {
    return Add(owner, duration, nullptr, [from, to, setter = std::move(setter)](float e, bool) {
        if (setter) setter(LerpEnd(from, to, e));
    });
}

int TweenManager::Kill(const Transform& target) {
    const GameObject* object = &target.gameObject();
    int killed = 0;
    for (auto& t : tweens_) {
        if (!t->finished_ && t->target_ == object) {
            t->finished_ = true;
            ++killed;
        }
    }
    Compact();
    return killed;
}

void TweenManager::Kill(TweenHandle handle) {
    if (Tween* t = Get(handle)) t->finished_ = true;
    Compact();
}

bool TweenManager::IsTweening(const Transform& target) const {
    const GameObject* object = &target.gameObject();
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [object](const auto& t) { return !t->finished_ && t->target_ == object; });
}

Tween* TweenManager::Get(TweenHandle handle) {
    for (auto& t : tweens_) {
        if (t->id_ == handle.id && !t->finished_) return t.get();
    }
    return nullptr;
}

int TweenManager::activeCount() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->finished_; }));
}

void TweenManager::Update(float dt) {
    if (dt <= 0) return;
    updating_ = true;
    // Tweens made during this pass (in completion actions or setters) wait for the next frame.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween& t = *tweens_[i];  // the tween itself stays put even if the vector grows
        if (t.finished_) continue;
        bool ended = t.Advance(dt);
        if (!ended || t.finished_) continue;  // a setter may have killed it on the way
        t.finished_ = true;
        if (auto action = std::move(t.onComplete_)) action();
    }
    updating_ = false;
    Compact();
}

void TweenManager::OnObjectDestroyed(const GameObject& object) {
    for (auto& t : tweens_) {
        if (t->target_ == &object) {
            t->finished_ = true;
            t->target_ = nullptr;
        }
    }
    Compact();
}

void TweenManager::Compact() {
    if (updating_) return;
    // Freed after the list is consistent again: a completion action's captures may call back in here.
    auto firstDone =
        std::stable_partition(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->finished_; });
    std::vector<std::unique_ptr<Tween>> done(std::make_move_iterator(firstDone),
                                             std::make_move_iterator(tweens_.end()));
    tweens_.erase(firstDone, tweens_.end());
}

}  // namespace sky
