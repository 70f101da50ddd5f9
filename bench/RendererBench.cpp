// Frame time of the SDL renderer at 540 x 960 with many sprites on screen (run under a display, e.g.
// xvfb-run -a build/RendererBench). One iteration draws a whole frame and presents it, vsync off.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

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
    void Frame() {
        window->BeginFrame();
        renderer->Draw(*engine);
        window->Present();
    }
};

void BM_Frame(benchmark::State& state) {
    std::unique_ptr<Scene> scene;
    try {
        scene = std::make_unique<Scene>(static_cast<int>(state.range(0)));
    } catch (const PlatformError& e) {
        state.SkipWithError((std::string("no display (run under xvfb-run): ") + e.what()).c_str());
        return;
    }
    for (int i = 0; i < 5; ++i) scene->Frame();  // rasterize and upload every sprite first
    for (auto _ : state) scene->Frame();
    state.counters["drawn"] = scene->renderer->drawnLastFrame();
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(200)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
