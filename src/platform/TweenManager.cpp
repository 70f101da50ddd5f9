/*
 * Owns the tweens and recycles them, so a finished one is reused instead of freed. Each factory
 * method takes a tween through Add and fills in its goal; Update then advances the running ones
 * and calls their completion actions. Ending a tween only sets its finished_ flag, and Compact
 * later moves it to a spare list. While Update is walking the list Compact does nothing, which
 * lets callbacks add or kill tweens freely.
 */
#include "platform/TweenManager.h"

#include <algorithm>
#include <memory>

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace sky {

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

std::unique_ptr<Tween> TweenManager::TakeSpare(Tween::Kind kind) {
    // Path tweens look first among spares that already own a point buffer, other kinds among those
    // without one, so the buffers are kept for paths. The other list is still tried before a new
    // tween is allocated.
    auto& first = kind == Tween::Kind::Path ? pathSpare_ : spare_;
    auto& second = kind == Tween::Kind::Path ? spare_ : pathSpare_;
    for (auto* list : {&first, &second}) {
        if (list->empty()) continue;
        std::unique_ptr<Tween> t = std::move(list->back());
        list->pop_back();
        return t;
    }
    return std::unique_ptr<Tween>(new Tween());
}

Tween& TweenManager::Add(GameObject& target, Transform* transform, Tween::Kind kind, float duration) {
    tweens_.push_back(TakeSpare(kind));
    Tween& tween = *tweens_.back();
    // A recycled tween gets a fresh id, so a handle to its earlier use no longer matches. The
    // returned reference survives growth of the vector, but after the tween ends it may come to
    // mean a different one.
    tween.Reset(nextId_++, target, transform, kind, duration);
    return tween;
}

void TweenManager::ReservePaths(int count, std::size_t points, int resolution) {
    const auto n = static_cast<std::size_t>(std::max(0, count));
    tweens_.reserve(tweens_.size() + n);
    // Tweens travel between the lists, so each needs room for the extra ones, not just the list
    // they start in.
    spare_.reserve(spare_.size() + n);
    pathSpare_.reserve(pathSpare_.size() + n);
    released_.reserve(released_.capacity() + n);
    for (auto& t : pathSpare_) t->ReservePath(points, resolution);
    // Tops the list up to n rather than adding n: with 3 spares and a count of 5, two are made. A
    // negative count makes none.
    while (pathSpare_.size() < n) {
        pathSpare_.push_back(std::unique_ptr<Tween>(new Tween()));
        pathSpare_.back()->ReservePath(points, resolution);
    }
}

Tween& TweenManager::Move(Transform& target, Vector3 to, float duration) {
    Tween& t = Add(target.gameObject(), &target, Tween::Kind::Move, duration);
    t.to_ = to;
    return t;
}

Tween& TweenManager::MoveY(Transform& target, float toY, float duration) {
    Tween& t = Add(target.gameObject(), &target, Tween::Kind::MoveY, duration);
    t.to_.y = toY;
    return t;
}

Tween& TweenManager::MoveX(Transform& target, float toX, float duration) {
    Tween& t = Add(target.gameObject(), &target, Tween::Kind::MoveX, duration);
    t.to_.x = toX;
    return t;
}

Tween& TweenManager::Path(Transform& target, const std::vector<Vector3>& points, float duration,
                          PathType type, PathMode mode, int resolution) {
    Tween& t = Add(target.gameObject(), &target, Tween::Kind::Path, duration);
    // Copies the points, so the caller's vector may go away, and reuses the buffer a recycled
    // tween still holds.
    t.points_.assign(points.begin(), points.end());
    t.pathType_ = type;
    t.pathMode_ = mode;
    t.resolution_ = resolution;
    return t;
}

Tween& TweenManager::AddRotation(Transform& target, float toDeg, float duration, RotateMode mode,
                                 bool local) {
    Tween& t =
        Add(target.gameObject(), &target, local ? Tween::Kind::LocalRotate : Tween::Kind::Rotate, duration);
    t.to_.x = toDeg;
    t.rotateMode_ = mode;
    return t;
}

Tween& TweenManager::Rotate(Transform& target, float toDeg, float duration, RotateMode mode) {
    return AddRotation(target, toDeg, duration, mode, false);
}

Tween& TweenManager::LocalRotate(Transform& target, float toDeg, float duration, RotateMode mode) {
    return AddRotation(target, toDeg, duration, mode, true);
}

Tween& TweenManager::Spin(Transform& target, float turnDeg, float seconds) {
    // The goal counts from the angle at the time of the call: at 30 degrees, a turn of 360 asks
    // for 390.
    return LocalRotate(target, target.localRotation + turnDeg, seconds, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
}

Tween& TweenManager::Scale(Transform& target, Vector3 to, float duration) {
    Tween& t = Add(target.gameObject(), &target, Tween::Kind::Scale, duration);
    t.to_ = to;
    return t;
}

Tween& TweenManager::Value(GameObject& owner, float from, float to, float duration,
                           std::function<void(float)> setter) {
    // There is no transform to move; the owner only ties the tween's life to an object, so it ends
    // when that object is destroyed.
    Tween& t = Add(owner, nullptr, Tween::Kind::Value, duration);
    t.from_.x = from;
    t.to_.x = to;
    t.setter_ = std::move(setter);
    return t;
}

int TweenManager::Kill(const Transform& target) {
    // Matches by object, so Value tweens owned by it are killed too. Completion actions are not
    // run.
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
    // A handle whose tween has ended finds nothing, and the call changes nothing.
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
    // Counted rather than taken from the list's size, because finished tweens stay in the list
    // until Update is over.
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
        // Marked before the action runs, so inside it IsTweening no longer counts this tween. The
        // action is moved into a local first and stays alive while it runs, whatever it does to
        // the tween.
        t.finished_ = true;
        if (auto action = std::move(t.onComplete_)) action();
    }
    // Must be cleared before Compact, which would otherwise return at once.
    updating_ = false;
    Compact();
}

void TweenManager::OnObjectDestroyed(const GameObject& object) {
    for (auto& t : tweens_) {
        if (t->target_ == &object) {
            t->finished_ = true;
            // The tween lives on as a spare, so it must not keep a pointer to the dead object.
            t->target_ = nullptr;
        }
    }
    Compact();
}

void TweenManager::Compact() {
    if (updating_) return;
    // Running tweens keep their order at the front; finished ones go to the spares.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i]->finished_) continue;
        // With A and C finished, A B C D becomes B D C A: B and D keep their order, and the last
        // two are moved out.
        if (i != kept) std::swap(tweens_[kept], tweens_[i]);
        ++kept;
    }
    released_.clear();
    // Plain pointers stay good here because only the owning pointers change lists, not the tweens.
    for (std::size_t i = kept; i < tweens_.size(); ++i) released_.push_back(tweens_[i].get());
    // Sorted by buffer, not by last use: a tween that once held a path goes back to the path
    // spares even after serving as another kind.
    for (std::size_t i = kept; i < tweens_.size(); ++i)
        (tweens_[i]->points_.capacity() > 0 ? pathSpare_ : spare_).push_back(std::move(tweens_[i]));
    tweens_.resize(kept);
    // Captures are dropped once the lists are consistent again: their destructors may call back in here,
    // even reuse one of these spares (which must then keep its new callbacks).
    for (std::size_t i = 0; i < released_.size(); ++i) {
        if (released_[i]->finished_) released_[i]->ReleaseCallbacks();
    }
}

}  // namespace sky
