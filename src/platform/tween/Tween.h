#pragma once
// One running tween, made and owned by the TweenManager. The setters return the tween so that calls
// chain; they are meant to be called right after it is made, before its first update.

#include <cstdint>
#include <functional>

#include "platform/tween/TweenTypes.h"

namespace sky {

class GameObject;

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
    using Capture = std::function<void()>;
    using Apply = std::function<void(float eased, bool backwards)>;

    Tween(std::uint64_t id, GameObject& target, float duration, Capture capture, Apply apply);
    /// Moves the tween on by `dt` seconds; true when its last loop has just ended.
    bool Advance(float dt);
    void ApplyAt(float fraction, bool backwards);
    bool Backwards() const { return loopType_ == LoopType::Yoyo && loopsDone_ % 2 == 1; }

    std::uint64_t id_;
    GameObject* target_;
    float duration_;
    double elapsed_ = 0;  // within the current loop
    float delayLeft_ = 0;
    Ease ease_ = kDefaultEase;
    int loops_ = 1, loopsDone_ = 0;
    LoopType loopType_ = LoopType::Restart;
    bool started_ = false, finished_ = false;
    float lookAhead_ = -1;  // < 0: no orientation
    std::function<void()> onComplete_;
    Capture capture_;  // reads the start values when the tween starts
    Apply apply_;      // writes the target for an eased fraction
};

}  // namespace sky
