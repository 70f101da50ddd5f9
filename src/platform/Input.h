#pragma once
// The primary pointer (first finger or left mouse button) in screen pixels, origin bottom left, and the
// UI selection. Events queued between frames take effect at the start of the next frame.

#include <vector>

#include "platform/Math.h"

namespace sky {

class GameObject;

class Input {
public:
    enum class EventKind { Down, Move, Up };
    struct Event {
        EventKind kind;
        Vector2 position;
    };

    /// Queues a pointer event for the next frame (window back end, scripted sessions, the autopilot).
    void Queue(EventKind kind, Vector2 screenPosition = {});
    /// Applies the queued events; called by the engine at the start of each frame.
    void BeginFrame();

    bool GetMouseButton() const { return held_; }          ///< pointer held this frame
    bool GetMouseButtonDown() const { return pressed_; }   ///< pressed during this frame
    bool GetMouseButtonUp() const { return released_; }    ///< released during this frame
    Vector2 mousePosition() const { return position_; }
    /// Frames since the pointer last changed (the menu's idle demo waits for it).
    double secondsSinceLastEvent() const { return idleSeconds_; }
    void AddIdleTime(double s) { idleSeconds_ += s; }

    bool multiTouchEnabled = false;

    /// The UI element the pointer last pressed (the event system's current selection), or null.
    GameObject* currentSelectedGameObject = nullptr;

private:
    std::vector<Event> queue_;
    bool held_ = false, pressed_ = false, released_ = false;
    Vector2 position_{};
    double idleSeconds_ = 0;
};

}  // namespace sky
