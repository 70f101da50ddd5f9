#include "platform/Input.h"

namespace sky {

void Input::Queue(EventKind kind, Vector2 screenPosition) { queue_.push_back({kind, screenPosition}); }

void Input::BeginFrame() {
    pressed_ = released_ = false;
    if (!queue_.empty()) idleSeconds_ = 0;
    // One press and one release at most per frame, so a quick tap is still seen as held for a frame.
    while (!queue_.empty()) {
        Event e = queue_.front();
        if ((e.kind == EventKind::Up && pressed_) || (e.kind == EventKind::Down && released_)) break;
        queue_.pop_front();
        switch (e.kind) {
            case EventKind::Down:
                position_ = e.position;
                if (!held_) pressed_ = true;
                held_ = true;
                break;
            case EventKind::Move:
                position_ = e.position;
                break;
            case EventKind::Up:
                if (held_) released_ = true;
                held_ = false;
                break;
        }
    }
}

}  // namespace sky
