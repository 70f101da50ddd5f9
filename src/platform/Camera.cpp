/*
 * Chooses the camera the game looks through and converts between screen pixels and world units.
 * Both conversions use the offset from the screen's centre as a fraction of its size, scaled by
 * the visible world, so one undoes the other. The aspect is read from the engine's screen on each
 * call, so a resize takes effect at once.
 */
#include "platform/Camera.h"

#include "platform/ContentReader.h"
#include "platform/Engine.h"

namespace sky {

Camera* Camera::main(const Engine& engine) {
    // Every enabled camera is in the engine's index from its OnEnable on; scenes have one or two.
    Camera* any = nullptr;
    for (Camera* c : engine.FindObjectsOfType<Camera>()) {
        if (c->gameObject().tag() == kMainTag) return c;
        if (!any) any = c;
    }
    return any;
}

namespace {
float AspectOf(const Screen& s) {
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}
}  // namespace

Camera::Extents Camera::VisibleWorld(const Engine& engine) {
    if (const Camera* cam = main(engine)) return {cam->worldWidth(), cam->worldHeight()};
    // This temporary camera has no owner, so only worldHeight may be asked of it; aspect() would
    // need the engine. The default size 5 gives height 10, and an 800x400 screen then gives width
    // 20.
    const float height = Camera().worldHeight();
    return {height * AspectOf(engine.screen()), height};
}

float Camera::aspect() const {
    return AspectOf(engine().screen());
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Screen& s = engine().screen();
    Vector3 c = transform().position();
    // u runs from -0.5 at the left edge to 0.5 at the right. On an 800 pixel screen x = 600 gives
    // 0.25, which is 5 units right of the camera when 20 are visible.
    float u = screen.x / static_cast<float>(s.width) - 0.5f;
    float v = screen.y / static_cast<float>(s.height) - 0.5f;
    return {c.x + u * worldWidth(), c.y + v * worldHeight(), c.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Screen& s = engine().screen();
    Vector3 c = transform().position();
    return {((world.x - c.x) / worldWidth() + 0.5f) * static_cast<float>(s.width),
            ((world.y - c.y) / worldHeight() + 0.5f) * static_cast<float>(s.height), world.z - c.z};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    Vector3 p = ScreenToWorldPoint({screen.x, screen.y, 0});
    return {p, {0, 0, 1}};
}

void Camera::Load(ContentReader& reader) {
    // The minimum keeps the visible height above zero, because WorldToScreenPoint divides by it.
    reader.Read("orthographicSize", orthographicSize, {.min = 0.01});
    reader.Read("backgroundColor", backgroundColor);
}

}  // namespace sky
