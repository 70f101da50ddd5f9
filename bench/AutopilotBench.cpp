// A headless Classic session played by the built-in pilot on the real main scene, from the loading
// screen on: simulated frames per second (only the frames are timed) and the peak number of live objects.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "PilotedGame.h"
#include "enemies/GenEnemy.h"
#include "platform/Engine.h"

namespace {

int LiveObjects(const sky::Engine& engine) {
    int n = 0;
    engine.ForEachObject([&](sky::GameObject& o) { n += o.activeInHierarchy(); });
    return n;
}

int Level(const sky::Engine& engine) {
    const sky::GameObject* spawner = engine.FindWithTag(sky::Tag("GenEnemy"));
    const auto* g = spawner ? spawner->GetComponent<sky::GenEnemy>() : nullptr;
    return g ? g->level + 1 : 0;
}

// range(0): seconds of game time; range(1): the level every run starts at (a later one is played shielded,
// the test-only setting, so that the busiest levels are measured too).
void BM_AutopilotClassic(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0)) * 60;
    const int startLevel = static_cast<int>(state.range(1));
    const auto data = std::filesystem::temp_directory_path() / "skyraid-autopilot-bench";
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        sky::Engine engine({.seed = 1, .assetsDir = SKY_SOURCE_ASSETS, .dataDir = data});
        sky::CommandLine command;
        command.headless = command.autoplay = true;
        command.startLevel = startLevel;
        command.invulnerable = startLevel > 1;
        StartPilotedGame(engine, command);
        double seconds = 0;
        int peak = 0, best = 0;
        for (int f = 0; f < frames; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            engine.Frame(1.0f / 60.0f);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            peak = std::max(peak, LiveObjects(engine));
            best = std::max(best, Level(engine));
        }
        state.SetIterationTime(seconds);
        state.counters["sim_fps"] = frames / seconds;
        state.counters["peak_live_objects"] = peak;
        state.counters["best_level"] = best;
    }
}
// Ten minutes from level 1, and five from level 41 on.
BENCHMARK(BM_AutopilotClassic)
    ->Args({600, 1})
    ->Args({300, 41})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
