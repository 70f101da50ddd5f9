// Frame step cost of the engine with many active objects, each with a per-frame component.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/Engine.h"

namespace {

class Spinner : public sky::Component {
  public:
    float angle = 0;
    void Update() override {
        angle += 90.0f * engine().time().deltaTime;
        transform().localRotation = angle;
    }
};

void BM_FrameStep(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "skyraid-bench";
    sky::Engine engine({.seed = 1, .assetsDir = dir, .dataDir = dir});
    for (int i = 0; i < state.range(0); ++i) engine.CreateObject("o").AddComponent<Spinner>();
    // One untimed frame first, so that the work new components cause on their first frame stays
    // out of the measured ones.
    engine.Frame(1.0f / 60.0f);
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The rate divides object updates by elapsed time and the inversion turns that into seconds
    // per object: 1000 objects in 50 us frames give 20 million per second, so 5e-8 s, printed as
    // 50n.
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameStep)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
