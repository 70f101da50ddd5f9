#include "platform/Input.h"

#include <cstddef>

namespace sky {

void Input::Queue(EventKind kind, Vector2 position) {
    queue_.push_back({kind, position});
}

void Input::BeginFrame() {
    pressed_ = released_ = submitted_ = false;
    navigation_ = {};
    if (!queue_.empty()) idleSeconds_ = 0;
    std::size_t taken = 0;
    while (taken < queue_.size() && TakesTurn(queue_[taken])) Apply(queue_[taken++]);
    // What waits for a later frame moves to the front; erasing keeps the storage.
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken));
}

// One press and one release at most per frame, so a quick tap is still seen as held for a frame; one
// navigation step and one submit, so each is seen by the UI.
bool Input::TakesTurn(const Event& e) const {
    switch (e.kind) {
        case EventKind::Up:
            return !pressed_;
        case EventKind::Down:
            return !released_;
        case EventKind::Navigate:
            return navigation_.x == 0 && navigation_.y == 0 && !submitted_;
        case EventKind::Submit:
            return !submitted_ && navigation_.x == 0 && navigation_.y == 0;
        default:
            return true;
    }
}

void Input::Apply(const Event& e) {
    switch (e.kind) {
        case EventKind::Down:
            position_ = e.position;
            if (!held_) pressed_ = true;
            held_ = true;
            steeringDrives_ = false;
            selectionShown = false;
            break;
        case EventKind::Move:
            position_ = e.position;
            steeringDrives_ = false;
            break;
        case EventKind::Up:
            if (held_) released_ = true;
            held_ = false;
            break;
        case EventKind::Steer:
            steer_ = e.position;
            steeringDrives_ = e.position.x != 0 || e.position.y != 0;
            break;
        case EventKind::Navigate:
            navigation_ = e.position;
            selectionShown = true;
            break;
        case EventKind::Submit:
            submitted_ = true;
            selectionShown = true;
            break;
    }
}

}  // namespace sky
