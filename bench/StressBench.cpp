// The real main scene at its busiest: a Classic run in play, shielded, topped up every frame to 2,000
// enemy bullets, 300 player bullets, 60 enemies and 2,000 particles. Times the game's frame without
// drawing, and (under a display, e.g. xvfb-run) the drawing of that frame and its present, vsync off;
// reports the median and the 99th percentile of each and the heap allocations per frame. The enemies are
// made too tough to die, so the field stays at its size; the game's own spawners keep adding theirs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "enemies/EnemyController.h"
#include "platform/GameObject.h"
#include "platform/ObjectPool.h"
#include "platform/PlatformError.h"
#include "platform/Resources.h"
#include "platform/emitter/Bullet.h"
#include "platform/emitter/BulletPool.h"
#include "platform/render/ParticleSystem.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "support/CountingNew.h"
#include "support/GameSession.h"

namespace {
using namespace sky;

constexpr int kEnemyBullets = 2000, kPlayerBullets = 300, kEnemies = 60, kParticles = 2000;
constexpr int kParticleSystems = 10;
constexpr float kToughness = 1e6f;  // hit points of the stress field's enemies
constexpr int kWarmFrames = 240, kMeasuredFrames = 1200;
const char* kEnemyTemplates[] = {"enemies/free_dart", "enemies/free_bomber", "enemies/free_saucer",
                                 "enemies/free_spinner"};

class StressScene {
  public:
    StressScene() : session_(Command(), "skyraid-stress-bench") {
        if (!session_.RunToMenu()) throw PlatformError("the main menu never showed");
        session_.StartClassic(3);
        Engine& e = engine();
        spawner_ = e.FindWithTag(Tag("GenEnemy"));
        enemyBullet_ = &e.resources().GetTemplate("bullets/enemy_round");
        playerBullet_ = &e.resources().GetTemplate("bullets/player_l1");
        for (const char* name : kEnemyTemplates) enemies_.push_back(&e.resources().GetTemplate(name));
        for (int i = 0; i < kParticleSystems; ++i) AddParticles(i);
    }

    Engine& engine() { return session_.engine(); }
    /// One game frame, then the playfield topped up again (not part of the frame).
    double Frame() {
        const auto t0 = std::chrono::steady_clock::now();
        session_.Frame();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        TopUp();
        return s;
    }
    void TopUp() {
        TopUpBullets();
        TopUpEnemies();
    }

  private:
    static CommandLine Command() {
        CommandLine c;
        c.headless = true;
        c.invulnerable = true;
        return c;
    }
    void AddParticles(int i) {
        GameObject& o = engine().CreateObject("StressParticles");
        o.SetActive(false);
        o.transform().localPosition = {-2.5f + 0.55f * static_cast<float>(i), 0, 0};
        auto& p = o.AddComponent<ParticleSystem>();
        p.sprite = "particle_spark";
        p.looping = true;
        p.duration = 1;
        p.rate = 400;
        p.maxParticles = kParticles / kParticleSystems;
        p.lifetimeMin = p.lifetimeMax = 5;
        p.speedMin = 0.2f;
        p.speedMax = 0.8f;
        p.sizeStart = 0.15f;
        p.sizeEnd = 0.05f;
        o.SetActive(true);
    }
    void TopUpBullets() {
        BulletPool& pool = BulletPool::Of(engine());
        const Tag playerBullet("PlayerBullet");
        int mine = 0;
        for (const Bullet* b : pool.live()) mine += b->gameObject().tag() == playerBullet;
        int theirs = pool.liveCount() - mine;
        Random& r = engine().random();
        for (; theirs < kEnemyBullets; ++theirs)
            pool.Spawn(*enemyBullet_, {r.Range(-2.7f, 2.7f), r.Range(-2.0f, 4.8f), 0},
                       180 + r.Range(-40.0f, 40.0f), r.Range(2.0f, 5.0f));
        for (; mine < kPlayerBullets; ++mine)
            pool.Spawn(*playerBullet_, {r.Range(-2.7f, 2.7f), r.Range(-4.8f, 0.0f), 0},
                       r.Range(-10.0f, 10.0f), 14);
    }
    void TopUpEnemies() {
        if (!spawner_) return;
        int alive = 0;
        for (const auto& child : spawner_->children()) alive += child->activeInHierarchy();
        Random& r = engine().random();
        for (; alive < kEnemies; ++alive) {
            const Template* t = enemies_[static_cast<size_t>(alive) % enemies_.size()];
            const Vector3 at{r.Range(-2.5f, 2.5f), r.Range(1.0f, 5.5f), 0};
            GameObject& enemy = engine().pool().Spawn({.prefab = t, .parent = spawner_, .position = at});
            // As tough as a boss's parts: the field stays full instead of raining coins.
            if (auto* c = enemy.GetComponent<EnemyController>()) c->_Hp = kToughness;
        }
    }

    bench::GameSession session_;
    GameObject* spawner_ = nullptr;
    const Template* enemyBullet_ = nullptr;
    const Template* playerBullet_ = nullptr;
    std::vector<const Template*> enemies_;
};

void Report(benchmark::State& state, std::vector<double> seconds, long long allocations) {
    std::sort(seconds.begin(), seconds.end());
    auto at = [&](double q) {
        return seconds[static_cast<size_t>(q * static_cast<double>(seconds.size() - 1))];
    };
    state.counters["median_ms"] = at(0.5) * 1000;
    state.counters["p99_ms"] = at(0.99) * 1000;
    state.counters["max_ms"] = seconds.back() * 1000;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(seconds.size());
}

int LiveParticles(Engine& engine) {
    int n = 0;
    engine.ForEachObject([&](GameObject& o) {
        if (auto* p = o.GetComponent<ParticleSystem>(); p && o.activeInHierarchy())
            n += static_cast<int>(p->particles().size());
    });
    return n;
}

void BM_StressGameFrame(benchmark::State& state) {
    StressScene scene;
    for (int i = 0; i < kWarmFrames; ++i) scene.Frame();
    for (auto _ : state) {
        std::vector<double> times;
        times.reserve(kMeasuredFrames);
        long long allocations = 0;
        for (int i = 0; i < kMeasuredFrames; ++i) {
            const long long before = bench::Allocations();
            times.push_back(scene.Frame());
            allocations += bench::Allocations() - before;  // the top-up's own spawns included: pools are warm
        }
        double total = 0;
        for (double t : times) total += t;
        state.SetIterationTime(total);
        Report(state, times, allocations);
    }
    state.counters["bullets"] = BulletPool::Of(scene.engine()).liveCount();
    state.counters["particles"] = LiveParticles(scene.engine());
}
BENCHMARK(BM_StressGameFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StressDrawAndPresent(benchmark::State& state) {
    std::unique_ptr<StressScene> scene;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SdlRenderer> renderer;
    try {
        scene = std::make_unique<StressScene>();
        SdlWindow::Options w;
        w.vsync = false;
        window = std::make_unique<SdlWindow>(w);
        renderer = std::make_unique<SdlRenderer>(window->renderer(),
                                                 std::filesystem::path(SKY_SOURCE_ASSETS) / "sprites",
                                                 SpriteCache::Mode::Immediate);
    } catch (const PlatformError& e) {
        state.SkipWithError((std::string("no display (run under xvfb-run): ") + e.what()).c_str());
        return;
    }
    const SDL_Rect area = window->gameArea();
    scene->engine().screen().width = area.w;
    scene->engine().screen().height = area.h;
    auto draw = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        window->BeginFrame();
        renderer->Draw(scene->engine());
        window->Present();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    for (int i = 0; i < kWarmFrames; ++i) {  // every picture made and uploaded first
        scene->Frame();
        draw();
    }
    for (auto _ : state) {
        std::vector<double> times;
        long long allocations = 0;
        for (int i = 0; i < kMeasuredFrames / 2; ++i) {
            scene->Frame();
            const long long before = bench::Allocations();
            times.push_back(draw());
            allocations += bench::Allocations() - before;
        }
        double total = 0;
        for (double t : times) total += t;
        state.SetIterationTime(total);
        Report(state, times, allocations);
    }
    state.counters["drawn"] = renderer->drawnLastFrame();
}
BENCHMARK(BM_StressDrawAndPresent)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
