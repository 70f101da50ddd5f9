// One frame of the real main scene in Classic play, flown by the built-in pilot, with the scene padded
// to 2,000 and 8,000 objects: what the per-frame lookups (main camera, tags, types) cost as scenes grow;
// and the tag tests of the contact handlers on their own.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "PilotedGame.h"
#include "enemies/EnemyController.h"
#include "platform/Engine.h"
#include "platform/physics/CircleCollider2D.h"
#include "playfield/EdgeController.h"
#include "playfield/Electric.h"
#include "playfield/Item.h"
#include "scenes/GameComponents.h"

namespace {

// Scenery that no lookup asks for: it only makes the scene as big as a busy level.
class Scenery : public sky::Component {};

int CountObjects(const sky::Engine& engine) {
    int n = 0;
    engine.ForEachObject([&](sky::GameObject&) { ++n; });
    return n;
}

void BM_MainSceneFrame(benchmark::State& state) {
    const auto data = std::filesystem::temp_directory_path() / "skyraid-lookup-bench";
    std::filesystem::remove_all(data);
    sky::Engine engine({.seed = 1, .assetsDir = SKY_SOURCE_ASSETS, .dataDir = data});
    sky::CommandLine command;
    command.headless = command.autoplay = command.invulnerable = true;
    StartPilotedGame(engine, command);
    for (int f = 0; f < 20 * 60; ++f) engine.Frame(1.0f / 60.0f);  // loaded, on the menu, then in play
    sky::GameObject& scenery = engine.CreateObject("Scenery");
    for (int n = CountObjects(engine); n < state.range(0); ++n) {
        engine.CreateObject("prop", &scenery).AddComponent<Scenery>();
    }
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
    state.counters["objects"] = CountObjects(engine);
    state.counters["enemies"] = static_cast<double>(engine.FindGameObjectsWithTag(sky::Tag("Enemy")).size());
    state.counters["enemy_bullets"] =
        static_cast<double>(engine.FindGameObjectsWithTag(sky::Tag("EnemyBullet")).size());
}
// A fixed count of frames (50 s of play after 20 s of start-up), so every build measures the same stretch.
BENCHMARK(BM_MainSceneFrame)->Arg(2000)->Arg(8000)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The contact handlers of the playfield, each told of a touch it ignores by tag (the common case: most
// contacts are bullets meeting what they do not hit), so the figure is the handlers' tag tests alone.
void BM_ContactTagTests(benchmark::State& state) {
    const auto data = std::filesystem::temp_directory_path() / "skyraid-lookup-bench-contacts";
    std::filesystem::remove_all(data);
    sky::Engine engine({.seed = 1, .assetsDir = SKY_SOURCE_ASSETS, .dataDir = data});
    sky::GameComponents::RegisterAll(engine);
    auto& wall = engine.CreateObject("Wall").AddComponent<sky::EdgeController>();
    auto& item = engine.CreateObject("Coin").AddComponent<sky::Item>();
    auto& enemy = engine.CreateObject("Enemy").AddComponent<sky::EnemyController>();
    auto& hazard = engine.CreateObject("Electric").AddComponent<sky::Electric>();
    sky::GameObject& other = engine.CreateObject("Other");
    other.SetTag(sky::Tag("Enemy"));
    auto& touch = other.AddComponent<sky::CircleCollider2D>();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            wall.OnTriggerEnter2D(touch);
            item.OnTriggerEnter2D(touch);
            enemy.OnTriggerEnter2D(touch);
            hazard.OnTriggerEnter2D(touch);
        }
    }
    state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(BM_ContactTagTests)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
