/*
 * Each frame turns the pointer into a world point, then handles press, drag and release in that
 * order, so the release frame still moves the object.
 */
#include "ship/PlayerController.h"

#include "platform/Camera.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"

namespace sky {

void PlayerController::Load(ContentReader& r) {
    r.Read("speed", speed, {.min = 0});
}

void PlayerController::Awake() {
    player = &transform();
}

void PlayerController::Update() {
    const Input& input = engine().input();
    const Camera* cam = Camera::main(engine());
    if (!cam) return;
    Vector2 pointer = input.mousePosition();
    Vector2 finger = cam->ScreenToWorldPoint({pointer.x, pointer.y, 0}).xy();
    if (input.GetMouseButtonDown()) {
        // On the press frame the target equals the current position, so the object doesn't jump.
        offset = finger - player->position().xy();
        isDragging = true;
    }
    if (isDragging) {
        Vector2 from = player->position().xy();
        Vector2 to = finger - offset;
        // At speed 10 a frame of 0.02 s gives 0.2, a fifth of the remaining way.
        float t = speed * engine().time().deltaTime;
        player->SetPosition({math::Lerp(from.x, to.x, t), math::Lerp(from.y, to.y, t), 0});
    }
    if (input.GetMouseButtonUp()) {
        offset = {};
        isDragging = false;
    }
}

}  // namespace sky
