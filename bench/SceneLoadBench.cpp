// The main scene's background load, read on a worker or a share per frame on the main thread: how long
// until it is ready, in how many frames, and the longest frame the main thread spent meanwhile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "scenes/GameScenes.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_MainSceneBackgroundLoad(benchmark::State& state) {
    const bool perFrame = state.range(0) != 0;
    if (!perFrame && !SKY_THREADS) {
        state.SkipWithError("built without threads");
        return;
    }
    auto data = std::filesystem::temp_directory_path() / "skyraid-bench";
    double longestFrameMs = 0, frames = 0;
    std::unique_ptr<sky::Engine> engine;
    for (auto _ : state) {
        state.PauseTiming();  // a fresh engine (empty content cache) each time, made and dropped untimed
        engine.reset();
        engine = std::make_unique<sky::Engine>(sky::Engine::Options{
            .seed = 1, .assetsDir = SKY_SOURCE_ASSETS, .dataDir = data, .headless = false});
        sky::GameScenes::AddToBuild(*engine);
        engine->scenes().SetLockstep(perFrame);
        state.ResumeTiming();
        auto load = engine->scenes().LoadSceneAsync(1);
        load->allowSceneActivation = false;
        while (load->progress() != 0.9f) {
            auto start = Clock::now();
            engine->Frame(1.0f / 60.0f);
            longestFrameMs = std::max(longestFrameMs, Ms(Clock::now() - start));
            ++frames;
        }
    }
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["longest_frame_ms"] = longestFrameMs;
}
BENCHMARK(BM_MainSceneBackgroundLoad)
    ->ArgName("per_frame")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
