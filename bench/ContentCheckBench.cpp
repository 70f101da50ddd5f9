// The start-up content check on the shipped assets, each step on its own and all of them together: what
// checking everything before the first frame adds to start-up. Every iteration uses a fresh engine, so
// the files are read and parsed again as at a real start.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>

#include "platform/Engine.h"
#include "platform/ObjectBuilder.h"
#include "platform/Resources.h"
#include "platform/SvgCheck.h"
#include "platform/emitter/BulletPattern.h"
#include "scenes/GameComponents.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneFile.h"

namespace {

void Measure(benchmark::State& state, const std::function<void(sky::Engine&)>& step) {
    const auto data = std::filesystem::temp_directory_path() / "skyraid-content-bench";
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<sky::Engine>(
            sky::Engine::Options{.seed = 1, .assetsDir = SKY_SOURCE_ASSETS, .dataDir = data});
        sky::GameComponents::RegisterAll(*engine);
        state.ResumeTiming();
        step(*engine);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(data);
}

void BM_CheckAllContent(benchmark::State& state) {
    Measure(state, [](sky::Engine& e) { sky::GameScenes::CheckContent(e); });
}
void BM_CheckTemplates(benchmark::State& state) {
    Measure(state, sky::ObjectBuilder::ValidateTemplates);
}
void BM_CheckSprites(benchmark::State& state) {
    Measure(state, [](sky::Engine& e) { sky::SvgCheck::CheckSprites(e.resources()); });
}
void BM_CheckMainScene(benchmark::State& state) {
    Measure(state, [](sky::Engine& e) { sky::SceneFile::Check(e, "scenes/MainScene.json"); });
}

}  // namespace

BENCHMARK(BM_CheckAllContent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckTemplates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckMainScene)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
