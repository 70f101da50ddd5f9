#pragma once
// Tweens on game time (being filled in).

namespace sky {

class Engine;
class GameObject;

class TweenManager {
public:
    explicit TweenManager(Engine& engine) : engine_(engine) {}
    void Update(float dt) {}
    void OnObjectDestroyed(const GameObject& object) {}

private:
    Engine& engine_;
};

}  // namespace sky
