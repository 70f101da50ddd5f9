/*
 * Throws the camera off by random jolts in Update while the timer runs, and pulls it back in
 * FixedUpdate, shaking or not. Both work on the same local position, so the jolts of several
 * frames add up and the spring acts on their sum.
 */
#include "playfield/ShakeCamera.h"

#include <cmath>

#include "platform/ContentReader.h"
#include "platform/Engine.h"

namespace sky {
namespace {

// Critically damped spring toward `target` (the usual game-engine smooth-damp, no speed limit).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Load allows a smooth time of 0; the floor keeps the division finite.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) without calling it: smoothTime 0.1 and dt 0.02 give x = 0.4 and 1 /
    // 1.49184, about 0.670.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // No overshoot past the target.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = dt > 0 ? (result - target) / dt : 0;
    }
    return result;
}

}  // namespace

void ShakeCamera::Load(ContentReader& reader) {
    reader.Read("smoothTimeX", smoothTimeX, {.min = 0});
    reader.Read("smoothTimeY", smoothTimeY, {.min = 0});
    reader.ReadRef("cam", camObject_);
}

void ShakeCamera::Shake(float shakePwr, float shakeDur) {
    shakeTimer = shakeDur;
    shakeAmount = shakePwr;
}

void ShakeCamera::OnEnable() {
    if (!cam && camObject_) cam = &camObject_->transform();
    // A shake cut short by disabling does not resume.
    shakeTimer = -1;
}

void ShakeCamera::Update() {
    // A timer of exactly 0 still jolts, so a shake of duration 0 gives one jolt once deltaTime is
    // above 0.
    if (!cam || shakeTimer < 0) return;
    // A random point inside the unit circle: uniform angle, radius by the square root for even density.
    Random& rnd = engine().random();
    float angle = rnd.Range(0.0f, 2 * kPi);
    float radius = std::sqrt(rnd.Value());
    cam->localPosition.x += std::cos(angle) * radius * shakeAmount;
    cam->localPosition.y += std::sin(angle) * radius * shakeAmount;
    shakeTimer -= engine().time().deltaTime;
}

void ShakeCamera::FixedUpdate() {
    if (!cam) return;
    const float dt = engine().time().fixedDeltaTime;
    cam->localPosition.x = SmoothDamp(cam->localPosition.x, 0, velocity.x, smoothTimeX, dt);
    cam->localPosition.y = SmoothDamp(cam->localPosition.y, 0, velocity.y, smoothTimeY, dt);
}

}  // namespace sky
