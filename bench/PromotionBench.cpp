// The full-screen promotion pictures a long published sheet costs: the shipped settings, a sheet of
// range(0) games all showing a 360 x 640 picture, read from a local folder, and the full-screen widget
// asking for a game 50 times. Counters: pictures kept once the feed has started, pictures and megabytes kept
// at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ObjectBuilder.h"
#include "platform/SystemOs.h"
#include "platform/WebRequest.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "services/promotion/MoregameFull.h"
#include "services/promotion/MoregameManager.h"

namespace {

namespace fs = std::filesystem;

// The folder the sheets and the picture are read from, laid out as the shipped feed is.
fs::path MakeFeed(int games) {
    const fs::path root = fs::temp_directory_path() / "skyraid-promotion-bench";
    // Needed on a rerun: copy_file fails when its target already exists.
    fs::remove_all(root);
    fs::create_directories(root / "promotion/sheets");
    fs::copy_file(fs::path(SKY_SOURCE_ASSETS) / "promotion/full/star_courier_ver.png", root / "picture.png");
    // This sheet has a heading and no rows, so the games come from the second sheet alone.
    std::ofstream(root / "promotion/sheets/demo-0.csv") << "GameName\n";
    std::ofstream full(root / "promotion/sheets/demo-1.csv");
    full << "GameName,GameLink,IconFullHorLink,IconFullVerLink,Enabled,FullLink\n";
    for (int i = 0; i < games; ++i) {
        // Each row has its own name and store id but shares one picture file. The horizontal
        // picture and the last link stay empty.
        full << "Game " << i << ",https://store.example.com/store/apps/details?id=com.example.g" << i
             << ",,asset:picture.png,TRUE,\n";
    }
    return root;
}

// Each frame advances game time by 1/60 s but sleeps only 0.5 ms, leaving real time for loads that
// finish outside the frame: 120 frames are 2 s of game time in little more than 60 ms.
void Settle(sky::Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) {
        engine.Frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

void BM_FullScreenPromotionCache(benchmark::State& state) {
    const int games = static_cast<int>(state.range(0));
    sky::SystemOs::SetPlatform(sky::Platform::Android);
    sky::SystemOs::SetHeadless(true);
    const fs::path feed = MakeFeed(games);
    // The asset root is shared by the whole process, so it is set before the engine exists and
    // cleared again before the folder is deleted.
    sky::WebRequest::SetAssetRoot(feed);
    const fs::path data = fs::temp_directory_path() / "skyraid-promotion-bench-data";
    int keptAtStart = 0;
    std::size_t kept = 0, bytes = 0;
    for (auto _ : state) {
        // Every run starts with an empty data folder, so nothing stored by an earlier one changes
        // the counts.
        fs::remove_all(data);
        sky::Engine engine({.seed = 1, .assetsDir = SKY_SOURCE_ASSETS, .dataDir = data});
        engine.registry().Register<sky::MoregameManager>("MoregameManager");
        sky::ObjectBuilder builder(engine, "bench");
        engine.Attach(builder.Build(nlohmann::json::parse(R"({"name": "Feed", "components": [{"type":
            "MoregameManager", "settings": "settings/promotion.json", "hosts": "settings/hosts.json"}]})"),
                                    "Feed"));
        Settle(engine, 120);
        sky::MoregameManager& manager = *sky::MoregameManager::Ins;
        // Taken before the widget asks for anything, so it shows what the feed loads by itself.
        keptAtStart = static_cast<int>(manager.FullMoregameLoaded.size());
        sky::GameObject& o = engine.CreateObject("Full");
        // The object stays inactive throughout; the loop below asks the manager on the widget's
        // behalf.
        o.SetActive(false);
        sky::GameObject& view = engine.CreateObject("View", &o);
        view.AddComponent<sky::RectTransform>();
        auto& widget = o.AddComponent<sky::MoregameFull>();
        widget.IconView = &view.AddComponent<sky::RawImage>();
        for (int ask = 0; ask < 50; ++ask) {
            manager.GetGame(widget);
            // Waits for one request before making the next, for at most 600 frames (10 s of game
            // time), then moves on even if it is still loading.
            for (int i = 0; i < 600 && widget.IsLoading; ++i) Settle(engine, 1);
        }
        // Copied out here because the engine, and the manager with it, ends with this iteration.
        kept = manager.FullMoregameLoaded.size();
        bytes = manager.FullMoregameLoaded.bytes();
    }
    state.counters["kept_at_start"] = keptAtStart;
    state.counters["kept"] = static_cast<double>(kept);
    // Megabytes of 1,048,576 bytes: 921,600 bytes count as about 0.88.
    state.counters["kept_MB"] = static_cast<double>(bytes) / (1 << 20);
    sky::WebRequest::SetAssetRoot({});
    fs::remove_all(feed);
    fs::remove_all(data);
}
// The timed loop includes engine set-up and the sleeps, so the counters are the result to read,
// not the time.
BENCHMARK(BM_FullScreenPromotionCache)
    ->Arg(10)
    ->Arg(100)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
