#include "platform/Input.h"

namespace sky {

void Input::Queue(EventKind kind, Vector2 screenPosition) { queue_.push_back({kind, screenPosition}); }

void Input::BeginFrame() {
    pressed_ = released_ = false;
    if (!queue_.empty()) idleSeconds_ = 0;
    // One press and one release at most per frame, so a quick tap is still seen as held for a frame.
    size_t used = 0;
    for (; used < queue_.size(); ++used) {
        const Event e = queue_[used];
        if ((e.kind == EventKind::Up && pressed_) || (e.kind == EventKind::Down && released_)) break;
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
    // Erasing from a vector keeps its storage, so steady input allocates nothing.
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(used));
}

}  // namespace sky
