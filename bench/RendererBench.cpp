// Frame time of the SDL renderer at 540 x 960 with many sprites on screen (run under a display, e.g.
// xvfb-run -a build/RendererBench). One iteration draws a whole frame and presents it, vsync off.
// BM_PacedFrame runs the frames as the window loop paces them without vsync (draw, finish the picture,
// wait for the 1/60 s slot, present) and reports the spread of the gaps between presents.
// BM_FirstDrawOfAScreen times the draw calls of the frame that first shows a screen of labels,
// BM_AScoreThatChanges those of a frame whose score text has a new value. BM_PlayHud draws the
// background alone (0) or under a HUD laid out as the play screen's (1): the difference is the HUD's
// cost, and most of it is in the present, where a software GL rasterizes.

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
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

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
    /// A renderer that has drawn nothing yet.
    void FreshRenderer() {
        renderer.reset();
        renderer = std::make_unique<SdlRenderer>(window->renderer(),
                                                 std::filesystem::path(SKY_SOURCE_ASSETS) / "sprites");
    }
};

std::unique_ptr<Scene> OpenScene(benchmark::State& state, int sprites) {
    try {
        return std::make_unique<Scene>(sprites);
    } catch (const PlatformError& e) {
        state.SkipWithError((std::string("no display (run under xvfb-run): ") + e.what()).c_str());
        return nullptr;
    }
}

Text& Label(Engine& engine, GameObject& parent, const char* words, float size, bool bold) {
    GameObject& o = engine.CreateObject(words, &parent);
    o.AddComponent<RectTransform>().sizeDelta = {400, 70};
    Text& t = o.AddComponent<Text>();
    t.text = words;
    t.fontSize = size;
    t.bold = bold;
    t.color = {1, 1, 1, 1};
    t.outline = {0, 0, 0, 1};
    return t;
}

// A hidden screen of outlined labels, as the HUD a run starts with.
GameObject& LabelScreen(Engine& engine, GameObject& canvas) {
    struct Row {
        const char* text;
        float size;
        bool bold;
    };
    GameObject& screen = engine.CreateObject("screen", &canvas);
    for (Row l : {Row{"SCORE", 18, false}, Row{"0", 36, true}, Row{"LEVEL", 16, false}, Row{"01", 38, true},
                  Row{"0", 26, true}, Row{"Level 1", 54, true}}) {
        Label(engine, screen, l.text, l.size, l.bold);
    }
    screen.SetActive(false);
    return screen;
}

void BM_Frame(benchmark::State& state) {
    std::unique_ptr<Scene> scene = OpenScene(state, static_cast<int>(state.range(0)));
    if (!scene) return;
    for (int i = 0; i < 5; ++i) scene->Frame();  // rasterize and upload every sprite first
    for (auto _ : state) scene->Frame();
    state.counters["drawn"] = scene->renderer->drawnLastFrame();
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(200)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PacedFrame(benchmark::State& state) {
    using Clock = FramePacer::Clock;
    std::unique_ptr<Scene> scene = OpenScene(state, static_cast<int>(state.range(0)));
    if (!scene) return;
    for (int i = 0; i < 5; ++i) scene->Frame();  // rasterize and upload every sprite first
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

// The screen's texts rendered in the frame that shows it (0), or prepared while another screen
// showed (1). Only the draw calls are timed, as a frame's game work is.
void BM_FirstDrawOfAScreen(benchmark::State& state) {
    std::unique_ptr<Scene> scene = OpenScene(state, 0);
    if (!scene) return;
    GameObject& canvas = scene->engine->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& screen = LabelScreen(*scene->engine, canvas);
    const bool prepared = state.range(0) == 1;
    int renderedInFrame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        screen.SetActive(false);
        scene->FreshRenderer();
        if (prepared) scene->renderer->PrepareUi(canvas);
        do {
            scene->Frame();  // the world's pictures, and the prepared texts a budget a frame
        } while (scene->renderer->preparedShare() < 1);
        screen.SetActive(true);
        scene->window->BeginFrame();
        const int before = scene->renderer->texts().renderCount();
        state.ResumeTiming();
        scene->renderer->Draw(*scene->engine);
        state.PauseTiming();
        renderedInFrame = scene->renderer->texts().renderCount() - before;
        scene->window->Present();
        state.ResumeTiming();
    }
    state.counters["rendered"] = renderedInFrame;
}
// A fresh renderer per iteration costs far more than the timed draw: a fixed count keeps the run short.
BENCHMARK(BM_FirstDrawOfAScreen)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The score label beside a static one, its value new in every frame (as when coins are collected).
void BM_AScoreThatChanges(benchmark::State& state) {
    std::unique_ptr<Scene> scene = OpenScene(state, 0);
    if (!scene) return;
    GameObject& canvas = scene->engine->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    Label(*scene->engine, canvas, "SCORE", 18, false);
    Text& score = Label(*scene->engine, canvas, "0", 36, true);
    for (int i = 0; i < 5; ++i) scene->Frame();
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        score.text = std::to_string(value += 10);
        scene->window->BeginFrame();
        state.ResumeTiming();
        scene->renderer->Draw(*scene->engine);
        state.PauseTiming();
        scene->window->Present();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AScoreThatChanges)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// The play screen's HUD: a translucent top bar, outlined labels, the level panel, a filled health bar
// with its heart, the money and the pause button.
void PlayHud(Engine& engine) {
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto element = [&](const char* name, Vector2 anchor, Vector2 size, Vector2 at) -> GameObject& {
        GameObject& o = engine.CreateObject(name, &canvas);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = anchor;
        rt.sizeDelta = size;
        rt.anchoredPosition = at;
        return o;
    };
    auto image = [&](const char* sprite, Vector2 anchor, Vector2 size, Vector2 at) -> Image& {
        Image& img = element(sprite, anchor, size, at).AddComponent<Image>();
        img.sprite = sprite;
        return img;
    };
    auto label = [&](const char* words, Vector2 anchor, Vector2 size, Vector2 at, float fontSize) {
        Text& t = element(words, anchor, size, at).AddComponent<Text>();
        t.text = words;
        t.fontSize = fontSize;
        t.bold = true;
        t.color = {1, 1, 1, 1};
        t.outline = {0, 0, 0, 1};
    };
    element("TopBar", {0.5f, 1}, {540, 96}, {0, -48}).AddComponent<Image>().color = {0.05f, 0.07f, 0.15f,
                                                                                     0.55f};
    label("SCORE", {0, 1}, {200, 24}, {120, -26}, 18);
    label("1250", {0, 1}, {220, 44}, {130, -60}, 36);
    image("ui_panel", {0.5f, 1}, {130, 84}, {0, -48});
    label("LEVEL", {0.5f, 1}, {120, 24}, {0, -24}, 16);
    label("02", {0.5f, 1}, {120, 44}, {0, -56}, 38);
    image("ui_coin", {1, 1}, {28, 28}, {-180, -48});
    label("37", {1, 1}, {80, 36}, {-120, -48}, 26);
    image("ui_bar_back", {0, 1}, {200, 26}, {158, -118});
    Image& health = image("ui_bar_white", {0, 1}, {196, 22}, {158, -118});
    health.color = {1, 0.35f, 0.35f, 1};
    health.type = ImageType::Filled;
    health.fillAmount = 0.6f;
    image("ui_heart", {0, 1}, {36, 36}, {40, -118});
    image("ui_button_round", {1, 1}, {68, 68}, {-48, -48});
}

void BM_PlayHud(benchmark::State& state) {
    std::unique_ptr<Scene> scene = OpenScene(state, 0);
    if (!scene) return;
    if (state.range(0) == 1) PlayHud(*scene->engine);
    for (int i = 0; i < 5; ++i) scene->Frame();  // every picture and text made first
    for (auto _ : state) scene->Frame();
    state.counters["drawn"] = scene->renderer->drawnLastFrame();
}
BENCHMARK(BM_PlayHud)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
