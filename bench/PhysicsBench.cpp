// Cost of one physics step with many moving trigger shapes: every shape is moved by its transform before
// the step, as bullets and enemies are, in a field dense enough that some of them overlap at any time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

constexpr float kSpacing = 1.0f;       // grid cell of the field (world units)
constexpr float kRadius = 0.3f;        // shape radius
constexpr float kOrbit = 0.4f;         // each shape circles its cell centre at this radius
constexpr float kTurnPerStep = 0.15f;  // radians per physics step

class EnterCounter : public sky::Component {
  public:
    long* enters = nullptr;
    void OnTriggerEnter2D(sky::Collider2D&) override { ++*enters; }
};

struct Mover {
    sky::Transform* transform;
    float cx, cy, phase;
};

// state.range(0): shapes; state.range(1): 1 = each on a kinematic Rigidbody2D, 0 = bodiless shapes.
void BM_MovingTriggerStep(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "skyraid-bench";
    sky::Engine engine({.seed = 1, .assetsDir = dir, .dataDir = dir});
    const int n = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    long enters = 0;
    std::vector<Mover> movers;
    for (int i = 0; i < n; ++i) {
        sky::GameObject& o = engine.CreateObject("shape");
        Mover m{&o.transform(), (i % side) * kSpacing, (i / side) * kSpacing,
                engine.random().Range(0.0f, 6.283f)};
        o.transform().localPosition = {m.cx + kOrbit * std::cos(m.phase), m.cy + kOrbit * std::sin(m.phase),
                                       0};
        if (state.range(1)) o.AddComponent<sky::Rigidbody2D>().bodyType = sky::BodyType::Kinematic;
        o.AddComponent<sky::CircleCollider2D>().radius = kRadius;
        o.AddComponent<EnterCounter>().enters = &enters;
        movers.push_back(m);
    }
    sky::Physics2D& physics = engine.physics();
    long steps = 0;
    auto step = [&] {
        for (Mover& m : movers) {
            m.phase += kTurnPerStep;
            m.transform->localPosition = {m.cx + kOrbit * std::cos(m.phase),
                                          m.cy + kOrbit * std::sin(m.phase), 0};
        }
        physics.Step(sky::Time::kFixedDeltaTime);
        ++steps;
    };
    for (int i = 0; i < 50; ++i) step();  // the broad phase settles
    enters = 0;
    steps = 0;
    for (auto _ : state) step();
    state.counters["enters_per_step"] =
        static_cast<double>(enters) / static_cast<double>(std::max(steps, 1L));
    state.counters["bodies"] = physics.bodyCount();
}
BENCHMARK(BM_MovingTriggerStep)
    ->ArgsProduct({{500, 2000, 8000}, {1, 0}})
    ->ArgNames({"shapes", "rigidbody"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
