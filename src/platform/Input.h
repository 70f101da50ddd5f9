#pragma once
// The player's input for a frame: the primary pointer (first finger or left mouse button) in screen
// pixels, origin bottom left; a steering vector (keys, a gamepad's stick or d-pad); UI navigation
// (move the selection, press it); and the UI selection. Events queued between frames take effect at
// the start of the next frame. Whichever of pointer and steering was used last drives the ship.

#include <vector>

#include "platform/Math.h"

namespace sky {

class GameObject;

class Input {
  public:
    enum class EventKind {
        Down,      ///< the pointer went down at `position`
        Move,      ///< the pointer moved to `position`
        Up,        ///< the pointer was lifted
        Steer,     ///< the steering direction is now `position` (length at most 1; zero: none)
        Navigate,  ///< move the UI selection one step towards `position` (a unit axis vector)
        Submit,    ///< press the selected control
    };
    struct Event {
        EventKind kind;
        Vector2 position;
    };

    /// Queues an event for the next frame (window back end, scripted sessions, the autopilot).
    void Queue(EventKind kind, Vector2 position = {});
    /// Applies the queued events; called by the engine at the start of each frame.
    void BeginFrame();

    bool GetMouseButton() const { return held_; }         ///< pointer held this frame
    bool GetMouseButtonDown() const { return pressed_; }  ///< pressed during this frame
    bool GetMouseButtonUp() const { return released_; }   ///< released during this frame
    Vector2 mousePosition() const { return position_; }
    /// Frames since the pointer last changed (the menu's idle demo waits for it).
    double secondsSinceLastEvent() const { return idleSeconds_; }
    void AddIdleTime(double s) { idleSeconds_ += s; }

    /// The steering velocity in world units per second, when steering was used after the pointer;
    /// zero otherwise.
    Vector2 steering() const { return steeringDrives_ ? steer_ * steeringSpeed : Vector2{}; }
    bool steeringDrives() const { return steeringDrives_; }
    /// World units per second at full steer (settings/controls.json in the game).
    float steeringSpeed = 0;

    /// This frame's UI navigation step (zero: none) and whether the selection is to be pressed.
    Vector2 navigation() const { return navigation_; }
    bool submitted() const { return submitted_; }
    /// The selection was moved by keys or a gamepad, so it is drawn; a pointer press hides it again.
    bool selectionShown = false;

    bool multiTouchEnabled = false;

    /// The UI element last pressed or navigated to (the event system's current selection), or null.
    GameObject* currentSelectedGameObject = nullptr;

  private:
    bool TakesTurn(const Event& e) const;
    void Apply(const Event& e);

    // Events not yet applied, oldest first. A vector keeps its storage: queueing allocates nothing once
    // it has held as many events as a frame brings.
    std::vector<Event> queue_;
    bool held_ = false, pressed_ = false, released_ = false;
    Vector2 position_{};
    Vector2 steer_{};
    bool steeringDrives_ = false;
    Vector2 navigation_{};
    bool submitted_ = false;
    double idleSeconds_ = 0;
};

}  // namespace sky
