// The real main scene at its busiest: a Classic run in play, shielded, topped up every frame to 2,000
// enemy bullets, 300 player bullets, 60 enemies and 2,000 particles. Times the game's frame without
// drawing, and (under a display, e.g. xvfb-run) the drawing of that frame and its present, vsync off;
// reports the median and the 99th percentile of each and the heap allocations per frame. The enemies are
// made too tough to die, so the field stays at its size; the game's own spawners keep adding theirs.
//
// The bench's own enemies take their hits without the hit effect: 300 player bullets kept in play make
// about 50 hits a frame, whose sparks alone held 5,600 particles. The particles of the game's effects
// (its own enemies' hits, explosions) count toward the 2,000; the bench's particle systems make up the rest.
//
// Besides the wall-clock figures, the frame's own processor time (cpu_*): on a busy machine a frame's
// wall time includes the time other programs held its core. With SKY_ALLOC_STACKS=1 the stacks of the
// game frame's allocations go to stderr.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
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
constexpr float kParticleLifetime = 1;  // seconds: short, so the bench's share follows the hit effects
constexpr float kToughness = 1e6f;      // hit points of the stress field's enemies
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
    /// Live player bullets summed over the frames topped up so far (the average shows how full it stays).
    long long playerBulletFrames = 0;
    struct FrameTime {
        double wall = 0, cpu = 0;  // seconds
    };
    /// One game frame, then the playfield topped up again (not part of the frame).
    FrameTime Frame() {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadSeconds();
        session_.Frame();
        const FrameTime t{std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
                          ThreadSeconds() - c0};
        TopUp();
        return t;
    }
    void TopUp() {
        TopUpBullets();
        TopUpEnemies();
        TopUpParticles();
    }
    /// Live particles of the game's own effects, and of the bench's systems.
    std::pair<int, int> Particles() {
        int game = 0, mine = 0;
        for (const ParticleSystem* p : engine().FindObjectsOfType<ParticleSystem>()) {
            const int n = static_cast<int>(p->particles().size());
            (IsMine(*p) ? mine : game) += n;
        }
        return {game, mine};
    }

  private:
    static double ThreadSeconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    bool IsMine(const ParticleSystem& p) const {
        return std::find(particles_.begin(), particles_.end(), &p) != particles_.end();
    }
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
        p.lifetimeMin = p.lifetimeMax = kParticleLifetime;
        p.speedMin = 0.2f;
        p.speedMax = 0.8f;
        p.sizeStart = 0.15f;
        p.sizeEnd = 0.05f;
        o.SetActive(true);
        particles_.push_back(&p);
    }
    // The bench's systems emit only what the game's effects leave of the 2,000.
    void TopUpParticles() {
        const int share = std::max(0, kParticles - Particles().first) / kParticleSystems;
        for (ParticleSystem* p : particles_) p->maxParticles = std::max(1, share);
    }
    void TopUpBullets() {
        BulletPool& pool = BulletPool::Of(engine());
        const Tag playerBullet("PlayerBullet");
        int mine = 0;
        for (const Bullet* b : pool.live()) mine += b->gameObject().tag() == playerBullet;
        playerBulletFrames += mine;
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
            if (auto* c = enemy.GetComponent<EnemyController>()) {
                c->_Hp = kToughness;
                c->explosionBulletPlayer = nullptr;
            }
        }
    }

    bench::GameSession session_;
    GameObject* spawner_ = nullptr;
    const Template* enemyBullet_ = nullptr;
    const Template* playerBullet_ = nullptr;
    std::vector<const Template*> enemies_;
    std::vector<ParticleSystem*> particles_;
};

/// Median, 99th percentile and maximum of `seconds`, as counters `<prefix>median_ms` and so on.
void ReportTimes(benchmark::State& state, const char* prefix, std::vector<double> seconds) {
    std::sort(seconds.begin(), seconds.end());
    auto at = [&](double q) {
        return seconds[static_cast<size_t>(q * static_cast<double>(seconds.size() - 1))];
    };
    const std::string p = prefix;
    state.counters[p + "median_ms"] = at(0.5) * 1000;
    state.counters[p + "p99_ms"] = at(0.99) * 1000;
    state.counters[p + "max_ms"] = seconds.back() * 1000;
}

void Report(benchmark::State& state, const std::vector<double>& seconds, long long allocations) {
    ReportTimes(state, "", seconds);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(seconds.size());
}

void BM_StressGameFrame(benchmark::State& state) {
    StressScene scene;
    for (int i = 0; i < kWarmFrames; ++i) scene.Frame();
    scene.playerBulletFrames = 0;
    for (auto _ : state) {
        std::vector<double> times, cpu;
        times.reserve(kMeasuredFrames);
        cpu.reserve(kMeasuredFrames);
        long long allocations = 0;
        bench::Stacks().Arm(bench::AllocationStacks::Wanted());
        for (int i = 0; i < kMeasuredFrames; ++i) {
            const long long before = bench::Allocations();
            const StressScene::FrameTime t = scene.Frame();
            allocations += bench::Allocations() - before;  // the top-up's own spawns included: pools are warm
            times.push_back(t.wall);
            cpu.push_back(t.cpu);
        }
        if (bench::AllocationStacks::Wanted()) bench::Stacks().Print(stderr, "stress frame");
        double total = 0;
        for (double t : times) total += t;
        state.SetIterationTime(total);
        Report(state, times, allocations);
        ReportTimes(state, "cpu_", cpu);
    }
    state.counters["player_bullets"] = static_cast<double>(scene.playerBulletFrames) / kMeasuredFrames;
    const auto [game, mine] = scene.Particles();
    state.counters["bullets"] = BulletPool::Of(scene.engine()).liveCount();
    state.counters["particles"] = game + mine;
    state.counters["game_particles"] = game;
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
            bench::Stacks().Arm(bench::AllocationStacks::Wanted());
            times.push_back(draw());
            bench::Stacks().Arm(false);
            allocations += bench::Allocations() - before;
        }
        if (bench::AllocationStacks::Wanted()) bench::Stacks().Print(stderr, "draw and present");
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
