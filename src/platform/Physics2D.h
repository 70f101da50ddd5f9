#pragma once
// 2D trigger physics on Box2D 2.4 (being filled in).

namespace sky {

class Engine;

class Physics2D {
public:
    explicit Physics2D(Engine& engine) : engine_(engine) {}
    /// One physics step of `dt` seconds, then the trigger contacts of that step.
    void Step(float dt) {}

private:
    Engine& engine_;
};

}  // namespace sky
