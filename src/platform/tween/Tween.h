#pragma once
// One running tween, made and owned by the TweenManager. The setters return the tween so that calls
// chain; they are meant to be called right after it is made, before its first update.
//
// A tween is plain data (what it changes, between which values) and is reused by the manager once it has
// completed or been killed, so starting one allocates nothing in steady play. Completion actions and
// setters are std::function: a lambda capturing one or two pointers (`[this]`) is kept inside it.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Math.h"
#include "platform/tween/TweenPath.h"
#include "platform/tween/TweenTypes.h"

namespace sky {

class GameObject;
class Transform;

class Tween {
  public:
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    /// -1 loops for ever (the tween then never completes); 0 or 1 plays once. Each loop restarts from
    /// the start value (Restart) or runs back (Yoyo).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Runs once, when the last loop ends; never for infinite loops or killed tweens.
    Tween& OnComplete(std::function<void()> action);
    /// Path tweens only (ignored elsewhere): each update turn the object about z so that its up axis (+y)
    /// points at the path position `lookAhead` (0…1 of the path) further along the direction of travel.
    /// Within `lookAhead` of the end it keeps the direction of the path's last `lookAhead` stretch.
    Tween& SetLookAt(float lookAhead);
    /// Seconds of game time before the tween starts; its start values are read when it starts.
    Tween& SetDelay(float seconds);
    TweenHandle handle() const { return {id_}; }
    /// False once the tween has completed or been killed.
    bool IsActive() const { return !finished_; }

  private:
    friend class TweenManager;
    /// What the tween changes.
    enum class Kind { Move, MoveX, MoveY, Path, Rotate, LocalRotate, Scale, Value };

    Tween() = default;
    /// Makes this (new or reused) tween a fresh one of `kind`; every setting goes back to its default.
    void Reset(std::uint64_t id, GameObject& target, Transform* transform, Kind kind, float duration);
    /// Drops the completion action and the setter, and with them what they captured.
    void ReleaseCallbacks();
    /// Room for a path tween through `points` given points at `resolution`.
    void ReservePath(std::size_t points, int resolution);
    /// Moves the tween on by `dt` seconds; true when its last loop has just ended.
    bool Advance(float dt);
    void ApplyAt(float fraction, bool backwards);
    bool Backwards() const { return loopType_ == LoopType::Yoyo && loopsDone_ % 2 == 1; }
    void Capture();  // reads the start values when the tween starts
    void Apply(float eased, bool backwards);
    void CapturePath();
    void ApplyPath(float eased, bool backwards);
    void ApplyAxis(float eased);
    void ApplyRotation(float eased);

    std::uint64_t id_ = 0;
    GameObject* target_ = nullptr;
    Transform* transform_ = nullptr;  // null for Value tweens
    Kind kind_ = Kind::Move;
    float duration_ = 0;
    double elapsed_ = 0;  // within the current loop
    float delayLeft_ = 0;
    Ease ease_ = kDefaultEase;
    int loops_ = 1, loopsDone_ = 0;
    LoopType loopType_ = LoopType::Restart;
    bool started_ = false, finished_ = false;
    float lookAhead_ = -1;  // < 0: no orientation
    std::function<void()> onComplete_;

    // The values: positions or scales in `from_`/`to_`; rotations and Value tweens use their x.
    Vector3 from_{}, to_{};
    float turn_ = 0;  // rotations: degrees from from_.x to the end, the way `rotateMode_` goes
    RotateMode rotateMode_ = RotateMode::Fast;
    std::function<void(float)> setter_;  // Value tweens

    // Path tweens: the points as given, and the curve built from the start position when it starts.
    // Both keep their storage when the tween is reused.
    std::vector<Vector3> points_;
    std::vector<Vector3> waypoints_;  // the start position, then the points: what the curve runs through
    PathType pathType_ = PathType::CatmullRom;
    PathMode pathMode_ = PathMode::Full3D;
    int resolution_ = 1;
    TweenPath path_;
};

}  // namespace sky
