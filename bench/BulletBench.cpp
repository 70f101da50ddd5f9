// One frame of the bullet-heavy playfield: N live bullets moved by the emitter's pool, their contacts
// against 50 enemies and the ship, the walls releasing the ones that leave, and the pool topped up again.
// Reports time per frame and heap allocations per frame once the pools are warm.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/emitter/Bullet.h"
#include "platform/emitter/BulletPool.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "playfield/CreateEdge.h"
#include "scenes/GameComponents.h"
#include "support/CountingNew.h"

namespace sky {
namespace {

// Takes the other side's bullets out of play on contact, as an enemy or the ship does.
class BenchTarget : public Component {
  public:
    Tag takes{"PlayerBullet"};
    void OnTriggerEnter2D(Collider2D& other) override {
        if (other.gameObject().tag() == takes) BulletPool::Release(other.gameObject());
    }
};

class Field {
  public:
    explicit Field(int bullets)
        : data_(std::filesystem::temp_directory_path() / "skyraid-bullet-bench"),
          engine_(Engine::Options{.seed = 11, .assetsDir = SKY_SOURCE_ASSETS, .dataDir = data_}),
          wanted_(bullets) {
        GameComponents::RegisterAll(engine_);
        GameObject& cam = engine_.CreateObject("Main Camera");
        cam.SetTag(Tag("MainCamera"));
        cam.transform().localPosition = {0, 0, -10};
        cam.AddComponent<Camera>();
        engine_.CreateObject("Walls").AddComponent<CreateEdge>();
        // A formation of 50 in the top band; the ship at the bottom.
        for (int i = 0; i < 50; ++i) {
            Target("Enemy",
                   {-2.4f + 0.53f * static_cast<float>(i % 10), 2.6f + 0.5f * static_cast<float>(i / 10)},
                   0.3f, "PlayerBullet");
        }
        Target("Player", {0, -3.2f}, 0.35f, "EnemyBullet");
        player_ = &engine_.resources().GetTemplate("bullets/player_l1");
        enemy_ = &engine_.resources().GetTemplate("bullets/enemy_round");
        pool_ = &BulletPool::Of(engine_);
    }

    // Tops the field up to the wanted number of live bullets: ship shots from the lower half going up
    // into the formation, enemy shots from below the formation going down past the ship.
    void Refill() {
        Random& r = engine_.random();
        while (pool_->liveCount() < wanted_) {
            bool mine = pool_->liveCount() % 2 == 0;
            Vector3 at{r.Range(-2.7f, 2.7f), mine ? r.Range(-4.8f, 0.0f) : r.Range(-4.8f, 2.2f), 0};
            if (mine) {
                pool_->Spawn(*player_, at, 0, 14);
            } else {
                pool_->Spawn(*enemy_, at, 180 + r.Range(-30.0f, 30.0f), 4);
            }
        }
    }
    void Frame() {
        engine_.Frame(1.0f / 60.0f);
        Refill();
    }

  private:
    void Target(const char* tag, Vector2 at, float radius, const char* takes) {
        GameObject& o = engine_.CreateObject(tag);
        o.SetActive(false);
        o.SetTag(Tag(tag));
        o.transform().localPosition = at;
        o.AddComponent<CircleCollider2D>().radius = radius;
        o.AddComponent<Rigidbody2D>().bodyType = BodyType::Kinematic;
        o.AddComponent<BenchTarget>().takes = Tag(takes);
        o.SetActive(true);
    }

    std::filesystem::path data_;
    Engine engine_;
    int wanted_;
    const Template* player_ = nullptr;
    const Template* enemy_ = nullptr;
    BulletPool* pool_ = nullptr;
};

void BM_BulletFrame(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    field.Refill();
    for (int i = 0; i < 300; ++i) field.Frame();  // pools, contact lists and caches warm
    long long before = bench::Allocations();
    long long frames = 0;
    for (auto _ : state) {
        field.Frame();
        ++frames;
    }
    long long allocations = bench::Allocations() - before;
    state.counters["bullets"] = static_cast<double>(state.range(0));
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_BulletFrame)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// The emitter's own share: the same frame with shapeless bullets (no physics), moved by the pool's step
// and wrapped back to the bottom when they leave the top.
void BM_EmitterMove(benchmark::State& state) {
    static const std::filesystem::path assets = [] {
        auto dir = std::filesystem::temp_directory_path() / "skyraid-bullet-bench-assets";
        std::filesystem::create_directories(dir / "templates/bullets");
        std::ofstream(dir / "templates/bullets/bare.json") << R"({ "name": "Bare", "tag": "PlayerBullet" })";
        std::filesystem::create_directories(dir / "settings");
        std::ofstream(dir / "settings/layers.json") << R"({ "Default": 0 })";
        return dir;
    }();
    Engine engine(Engine::Options{.seed = 5, .assetsDir = assets, .dataDir = assets});
    const Template& bare = engine.resources().GetTemplate("bullets/bare");
    BulletPool& pool = BulletPool::Of(engine);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        pool.Spawn(bare, {engine.random().Range(-2.7f, 2.7f), engine.random().Range(-5.0f, 5.0f), 0},
                   engine.random().Range(-20.0f, 20.0f), 10);
    }
    auto frame = [&] {
        engine.Frame(1.0f / 60.0f);
        for (Bullet* b : pool.live()) {
            Vector3& p = b->transform().localPosition;
            if (p.y > 5) p.y -= 10;
            if (p.x > 3) p.x -= 6;
            if (p.x < -3) p.x += 6;
        }
    };
    for (int i = 0; i < 120; ++i) frame();
    long long before = bench::Allocations();
    long long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_EmitterMove)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
