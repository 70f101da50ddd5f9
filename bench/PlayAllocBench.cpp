// Heap allocations per frame of the real main scene in steady play: a Classic run, shielded, with the
// pools warmed by a first stretch of play, then every frame of the next stretch counted. With the
// built-in pilot flying (the attract mode is part of the game) and without it (the ship holds still),
// so the pilot's own share shows. One iteration is the whole measured stretch. With SKY_ALLOC_STACKS=1 the
// stacks of the measured stretch's allocations go to stderr.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "support/CountingNew.h"
#include "support/GameSession.h"

namespace {

// range(0): 1 with the pilot flying; range(1): the level the run starts at.
void BM_PlayAllocations(benchmark::State& state) {
    constexpr float kWarmSeconds = 30, kMeasuredSeconds = 60;
    sky::CommandLine command;
    command.headless = true;
    command.autoplay = state.range(0) != 0;
    command.invulnerable = true;
    command.startLevel = static_cast<int>(state.range(1));
    for (auto _ : state) {
        bench::GameSession session(command, "skyraid-play-alloc-bench");
        if (!session.RunToMenu()) {
            state.SkipWithError("the main menu never showed");
            return;
        }
        session.StartClassic(kWarmSeconds);
        long long total = 0, worst = 0, framesWith = 0;
        const int frames = static_cast<int>(kMeasuredSeconds * 60);
        bench::Stacks().Arm(bench::AllocationStacks::Wanted());
        for (int f = 0; f < frames; ++f) {
            const long long before = bench::Allocations();
            session.Frame();
            const long long n = bench::Allocations() - before;
            total += n;
            worst = std::max(worst, n);
            framesWith += n > 0;
        }
        if (bench::AllocationStacks::Wanted()) {
            const std::string title =
                "pilot " + std::to_string(state.range(0)) + ", level " + std::to_string(state.range(1));
            bench::Stacks().Print(stderr, title.c_str());
        }
        state.counters["allocs_per_frame"] = static_cast<double>(total) / frames;
        state.counters["most_in_a_frame"] = static_cast<double>(worst);
        state.counters["frames_allocating"] = static_cast<double>(framesWith);
        state.counters["frames"] = frames;
    }
}
BENCHMARK(BM_PlayAllocations)
    ->ArgNames({"pilot", "level"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 41})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
