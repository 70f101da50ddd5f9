// Frame time of the SDL renderer at 540 x 960 with many sprites on screen (run under a display, e.g.
// xvfb-run -a build/RendererBench). One iteration draws a whole frame and presents it, vsync off.
// BM_PacedFrame runs the frames as the window loop paces them without vsync (draw, finish the picture,
// wait for the 1/60 s slot, present) and reports the spread of the gaps between presents.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/FramePacer.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PlatformError.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"

namespace {
using namespace sky;

const char* kSprites[] = {"bullet_player_1", "bullet_enemy_round", "coin_gold",      "enemy_fighter_a",
                          "enemy_meteor_1",  "item_shield",        "particle_spark", "bullet_enemy_heavy"};

struct Scene {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "skyraid-renderer-bench";
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SdlRenderer> renderer;

    explicit Scene(int sprites) {
        Engine::Options o;
        o.assetsDir = SKY_SOURCE_ASSETS;
        o.dataDir = data;
        o.headless = false;
        engine = std::make_unique<Engine>(o);
        SdlWindow::Options w;
        w.vsync = false;
        window = std::make_unique<SdlWindow>(w);
        renderer = std::make_unique<SdlRenderer>(window->renderer(),
                                                 std::filesystem::path(SKY_SOURCE_ASSETS) / "sprites");
        SDL_Rect area = window->gameArea();
        engine->screen().width = area.w;
        engine->screen().height = area.h;
        GameObject& cam = engine->CreateObject("Main Camera");
        cam.SetTag(Tag("MainCamera"));
        cam.transform().localPosition = {0, 0, -10};
        cam.AddComponent<Camera>();
        GameObject& bg = engine->CreateObject("Background");
        auto& b = bg.AddComponent<SpriteRenderer>();
        b.useMaterial = true;
        b.material.texture = "bg_ocean";
        b.size = {5.625f, 10};
        b.sortingOrder = -100;
        Random& random = engine->random();
        for (int i = 0; i < sprites; ++i) {
            GameObject& o = engine->CreateObject("s");
            o.transform().localPosition = {random.Range(-2.7f, 2.7f), random.Range(-4.9f, 4.9f), 0};
            o.transform().localRotation = random.Range(0.0f, 360.0f);
            auto& s = o.AddComponent<SpriteRenderer>();
            s.sprite = kSprites[i % std::size(kSprites)];
            float size = random.Range(0.25f, 0.7f);
            s.size = {size, size};
            s.sortingOrder = i % 5;
        }
    }
    ~Scene() {
        renderer.reset();
        window.reset();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    void Draw() {
        window->BeginFrame();
        renderer->Draw(*engine);
    }
    void Frame() {
        Draw();
        window->Present();
    }
};

// The scene with every sprite rasterized and uploaded; null (the benchmark skipped) without a display.
std::unique_ptr<Scene> ReadyScene(benchmark::State& state) {
    std::unique_ptr<Scene> scene;
    try {
        scene = std::make_unique<Scene>(static_cast<int>(state.range(0)));
    } catch (const PlatformError& e) {
        state.SkipWithError((std::string("no display (run under xvfb-run): ") + e.what()).c_str());
        return nullptr;
    }
    for (int i = 0; i < 5; ++i) scene->Frame();
    return scene;
}

void BM_Frame(benchmark::State& state) {
    std::unique_ptr<Scene> scene = ReadyScene(state);
    if (!scene) return;
    for (auto _ : state) scene->Frame();
    state.counters["drawn"] = scene->renderer->drawnLastFrame();
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(200)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PacedFrame(benchmark::State& state) {
    using Clock = FramePacer::Clock;
    std::unique_ptr<Scene> scene = ReadyScene(state);
    if (!scene) return;
    FramePacer pacer(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60)),
                     false);
    std::vector<double> gaps;
    Clock::time_point last = Clock::now();
    for (auto _ : state) {
        scene->Draw();
        scene->window->FinishDrawing();
        pacer.Wait();
        scene->window->Present();
        Clock::time_point now = Clock::now();
        gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    gaps.erase(gaps.begin());  // from before the schedule started
    std::sort(gaps.begin(), gaps.end());
    state.counters["gap_median_ms"] = gaps[gaps.size() / 2];
    state.counters["gap_p99_ms"] = gaps[gaps.size() * 99 / 100];
    state.counters["gap_max_ms"] = gaps.back();
    state.counters["gaps_over_20ms"] =
        static_cast<double>(gaps.end() - std::upper_bound(gaps.begin(), gaps.end(), 20.0));
}
BENCHMARK(BM_PacedFrame)->Arg(0)->Arg(200)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
