// Cost of the preference store as the frame loop sees it: reads, and writes until the call returns.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Preferences.h"

namespace {

namespace fs = std::filesystem;

// A fresh store in its own folder, removed afterwards.
class BenchStore {
  public:
    BenchStore() : dir_(fs::temp_directory_path() / ("skyraid-prefs-bench-" + std::to_string(getpid()))) {
        fs::remove_all(dir_);
        prefs_ = std::make_unique<sky::Preferences>(dir_ / "prefs.sqlite");
        for (int i = 0; i < 12; ++i) prefs_->SetInt("key" + std::to_string(i), i);
        prefs_->SetInt("Mode", 0);
        prefs_->SetInt("Move", 1);
        prefs_->SetFloat("Audio", 1.0f);
    }
    ~BenchStore() {
        prefs_.reset();
        fs::remove_all(dir_);
    }
    sky::Preferences& prefs() { return *prefs_; }

  private:
    fs::path dir_;
    std::unique_ptr<sky::Preferences> prefs_;
};

void BM_PrefsRead(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state) benchmark::DoNotOptimize(store.prefs().GetInt("Mode", 0));
}
BENCHMARK(BM_PrefsRead);

// The three reads the game makes every frame (steering, mode, volume).
void BM_PrefsFrameReads(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.prefs().GetInt("Move", 0));
        benchmark::DoNotOptimize(store.prefs().GetInt("Mode", 0));
        benchmark::DoNotOptimize(store.prefs().GetFloat("Audio", 0.0f));
    }
}
BENCHMARK(BM_PrefsFrameReads);

// What a coin pickup costs the frame: read-modify-write of the money balance.
void BM_PrefsWrite(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state) store.prefs().SetInt("Money", store.prefs().GetInt("Money", 0) + 1);
}
BENCHMARK(BM_PrefsWrite)->Unit(benchmark::kMicrosecond);

// A write until it is acknowledged: queued, committed and synced on the writer thread.
void BM_PrefsWriteUntilDurable(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state) {
        store.prefs().SetInt("Money", store.prefs().GetInt("Money", 0) + 1);
        store.prefs().Flush(std::chrono::seconds(5));
    }
}
BENCHMARK(BM_PrefsWriteUntilDurable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
