#pragma once
// Tweens: changes of a transform over game time (they stand still while the time scale is 0).
//
//   Tween& t = engine.tweens().Move(transform, target, 2.0f);
//   t.SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart).OnComplete([] { ... });
//   engine.tweens().Path(transform, points, 4.0f, PathType::CatmullRom, PathMode::Full3D,
//   10).SetLookAt(0.01f); engine.tweens().Kill(transform);   // a killed tween never completes
//
// Tweens advance in the tween phase of the frame (after routines), by the scaled frame time. A tween
// reads its start values when it starts: at its first update after its delay, not when it is made.
// Tweens on inactive objects keep running unless killed. A tween whose target object is destroyed is
// killed silently. Tweens may be made and killed anywhere, completion actions included; one made during
// the tween phase first advances in the next frame. References to a Tween are valid until it completes
// or is killed; keep a TweenHandle across frames. Durations are seconds of game time; positions are
// world positions; angles are degrees about z.
//
// Finished tweens are kept and reused, so once as many have run at a time as play needs, starting one
// allocates nothing (a path tween's points are copied into storage the reused tween keeps).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/tween/Tween.h"

namespace sky {

class Engine;
class GameObject;
class Transform;

class TweenManager {
  public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// World position to `to`.
    Tween& Move(Transform& target, Vector3 to, float duration);
    /// World y (or x) to the value; the other axes stay wherever they are at each update.
    Tween& MoveY(Transform& target, float toY, float duration);
    Tween& MoveX(Transform& target, float toX, float duration);
    /// Along a path that starts where the object is when the tween starts and then passes through
    /// every one of `points` in order, at constant speed by arc length (a first point equal to the
    /// start position is not doubled). `resolution` (≥ 1) subdivisions per segment measure the curve.
    /// Restart loops jump back to the start position. See PathMode for the 2D modes.
    Tween& Path(Transform& target, const std::vector<Vector3>& points, float duration,
                PathType type = PathType::CatmullRom, PathMode mode = PathMode::Full3D, int resolution = 10);
    /// World rotation to `toDeg` about z; Fast takes the shortest way, FastBeyond360 turns the full amount.
    Tween& Rotate(Transform& target, float toDeg, float duration, RotateMode mode = RotateMode::Fast);
    /// The same for the rotation relative to the parent.
    Tween& LocalRotate(Transform& target, float toDeg, float duration, RotateMode mode = RotateMode::Fast);
    /// Turns the local rotation by `turnDeg` (e.g. +360 or -360) every `seconds`, linearly, for ever.
    Tween& Spin(Transform& target, float turnDeg, float seconds);
    /// Local scale to `to`.
    Tween& Scale(Transform& target, Vector3 to, float duration);
    /// A tween of any float through a setter (fill amounts, colours). It belongs to `owner`: it dies
    /// with it and Kill(owner.transform()) kills it.
    Tween& Value(GameObject& owner, float from, float to, float duration, std::function<void(float)> setter);

    /// Makes room ahead of play for `count` path tweens at once, through up to `points` points at
    /// `resolution` (content sizes it at load), so starting them allocates nothing.
    void ReservePaths(int count, std::size_t points, int resolution);

    /// Kills every tween on the target's object; returns how many. Killed tweens never complete.
    int Kill(const Transform& target);
    void Kill(TweenHandle handle);
    bool IsTweening(const Transform& target) const;
    /// The running tween, or null once it has completed or been killed.
    Tween* Get(TweenHandle handle);
    int activeCount() const;

    void Update(float dt);                             ///< the engine's tween phase; dt: scaled seconds
    void OnObjectDestroyed(const GameObject& object);  ///< engine hook

  private:
    Tween& Add(GameObject& target, Transform* transform, Tween::Kind kind, float duration);
    Tween& AddRotation(Transform& target, float toDeg, float duration, RotateMode mode, bool local);
    void Compact();
    std::unique_ptr<Tween> TakeSpare(Tween::Kind kind);

    std::uint64_t nextId_ = 1;
    bool updating_ = false;                       // finished tweens are only removed outside the update loop
    std::vector<std::unique_ptr<Tween>> tweens_;  // running, in the order they were made
    // Finished tweens ready for reuse; those whose storage has held a path are kept apart for the next
    // path tweens, so path storage stops growing once it has held the longest path.
    std::vector<std::unique_ptr<Tween>> spare_, pathSpare_;
    std::vector<Tween*> released_;  // the spares of the last Compact whose callbacks are still to drop
};

}  // namespace sky
