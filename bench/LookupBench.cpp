// One frame of the real main scene in Classic play, flown by the built-in pilot, with the scene padded
// to 2,000 and 8,000 objects: what the per-frame lookups (main camera, tags, types) cost as scenes grow.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "PilotedGame.h"
#include "platform/Engine.h"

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
    state.counters["enemies"] = static_cast<double>(engine.FindGameObjectsWithTag("Enemy").size());
    state.counters["enemy_bullets"] =
        static_cast<double>(engine.FindGameObjectsWithTag("EnemyBullet").size());
}
// A fixed count of frames (50 s of play after 20 s of start-up), so every build measures the same stretch.
BENCHMARK(BM_MainSceneFrame)->Arg(2000)->Arg(8000)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
