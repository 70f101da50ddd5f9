/*
 * Fires bullet patterns in a running engine and checks which bullets leave a gun, where they fly
 * and what becomes of them. The content is a handful of JSON files written once into a temporary
 * folder that the tests share. A test typically puts a gun in the scene, starts its shot routine,
 * advances time in frames of 1/60 s and then counts or inspects the live bullets of the engine's
 * pool. Pool reuse, touch reports, the flight estimate and the errors for bad pattern files are
 * checked without a gun.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/EngineFixture.h"
#include "platform/ContentError.h"
#include "platform/Physics2D.h"
#include "platform/Resources.h"
#include "platform/emitter/Bullet.h"
#include "platform/emitter/BulletPattern.h"
#include "platform/emitter/BulletPool.h"
#include "platform/emitter/ShotController.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsComponents.h"

namespace sky {
namespace {

using testing::EngineFixture;
using testing::TempDir;

// A small assets folder of its own: one bullet template and a pattern of each type.
const std::filesystem::path& EmitterAssets() {
    // Both statics last for the whole process, so the files are written on the first call and
    // serve every later test. A test that adds a file here has to remove it again, or the tests
    // after it will find it.
    static TempDir dir;
    static bool written = false;
    if (!written) {
        auto write = [](const std::filesystem::path& p, const std::string& text) {
            // An ofstream does not create missing folders, so they are made first. The stream is a
            // temporary that closes at the end of its statement, so the text is on disk before an
            // engine reads it.
            std::filesystem::create_directories(p.parent_path());
            std::ofstream(p) << text;
        };
        const auto& root = dir.path();
        write(root / "templates/bullets/dot.json", R"({ "name": "Dot", "tag": "EnemyBullet" })");
        write(
            root / "templates/bullets/ball.json",
            R"({ "name": "Ball", "tag": "EnemyBullet", "components": [ { "type": "CircleCollider2D", "radius": 0.1 } ] })");
        write(root / "settings/layers.json", R"({ "Default": 0 })");
        write(root / "patterns/single.json",
              R"({ "type": "single", "bullet": "bullets/dot", "speed": 5, "wait": 0.5 })");
        // Three bullets over 60 degrees stand 30 apart around 180: 150, 180 and 210, which wraps
        // to -150.
        write(
            root / "patterns/fan.json",
            R"({ "type": "spread", "bullet": "bullets/dot", "speed": 4, "count": 3, "spread": 60, "angle": 180 })");
        write(root / "patterns/ring.json",
              R"({ "type": "ring", "bullet": "bullets/dot", "speed": 3, "count": 4 })");
        write(root / "patterns/aimed.json",
              R"({ "type": "aimed", "bullet": "bullets/dot", "speed": 6, "count": 1, "aimTag": "Player" })");
        // The volleys leave at 0, 0.1 and 0.2 s, so the whole spiral is out well within the 30
        // frames (0.5 s) that the direction test waits.
        write(
            root / "patterns/spiral.json",
            R"({ "type": "spiral", "bullet": "bullets/dot", "speed": 2, "count": 2, "spin": 30, "volleys": 3, "interval": 0.1 })");
        written = true;
    }
    return dir.path();
}

class EmitterTest : public EngineFixture {
  protected:
    EmitterTest() : EngineFixture(EmitterAssets()) {}
    // Makes a gun at the root that fires the named patterns in the order given. It does not shoot
    // until the test calls StartShotRoutine, which leaves room to change loop or order first.
    ShotController& Gun(std::vector<std::string> names, Vector3 at = {}, float rotation = 0) {
        GameObject& o = engine().CreateObject("Gun");
        o.transform().localPosition = at;
        o.transform().localRotation = rotation;
        auto& gun = o.AddComponent<ShotController>();
        for (const auto& n : names) gun.patterns.push_back(BulletPattern::Load(engine(), n));
        return gun;
    }
    BulletPool& Pool() { return BulletPool::Of(engine()); }
    // The headings of all live bullets, wrapped to one turn and sorted, so that a comparison does
    // not depend on the order in which the pool lists them.
    std::vector<float> Headings() {
        std::vector<float> out;
        for (Bullet* b : Pool().live()) out.push_back(math::WrapAngle(b->transform().localRotation));
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(EmitterTest, EachPatternTypeFiresItsDirections) {
    GameObject& ship = engine().CreateObject("Ship");
    ship.SetTag(Tag("Player"));
    ship.transform().localPosition = {3, 0, 0};  // to the right of the gun: heading -90
    struct Case {
        const char* pattern;
        float gunRotation;
        std::vector<float> headings;
    };
    const std::vector<Case> cases = {
        {"single", 0, {0}},
        {"single", 90, {90}},
        {"fan", 0, {150, 180, -150}},  // centred on 180, 60 degrees wide
        {"ring", 0, {-90, 0, 90, 180}},
        {"aimed", 45, {-90}},                          // the gun's own heading does not matter
        {"spiral", 0, {-180, -150, -120, 0, 30, 60}},  // three volleys of two, turning 30 each
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // All guns here share one pool, so the bullets of the previous case must go before this
        // case's headings are read.
        Pool().ReleaseAll();
        ShotController& gun = Gun({c.pattern}, {}, c.gunRotation);
        // Without this, a pattern with a pause of 0.5 s could fire a second time at the end of the
        // 30 frames and spoil the count.
        gun.loop = false;
        gun.StartShotRoutine();
        Frames(30);
        std::vector<float> want = c.headings;
        // The expected values go through the same wrapping as the measured ones, so 180 and -180
        // compare as one heading. Sorting comes after it, because wrapping can change the order.
        for (auto& w : want) w = math::WrapAngle(w);
        std::sort(want.begin(), want.end());
        std::vector<float> got = Headings();
        // The loop below indexes both lists by one counter, so a difference in size has to end the
        // test here.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3f);
        // Destruction takes effect at the end of a frame, so one frame is run to have the gun gone
        // before the next case.
        engine().Destroy(gun.gameObject());
        Frames(1);
    }
}

TEST_F(EmitterTest, BulletsFlyAlongTheirUpDirectionOnlyWhileTimeRuns) {
    ShotController& gun = Gun({"single"}, {1, 2, 0}, 90);  // heading 90: along -x
    gun.loop = false;
    gun.StartShotRoutine();
    ASSERT_EQ(Pool().liveCount(), 1);
    Bullet& b = *Pool().live()[0];
    Frames(60);  // one second: 50 physics steps of 0.02 s at 5 units per second
    EXPECT_NEAR(b.transform().position().x, 1 - 5.0f, 1e-3f);
    EXPECT_NEAR(b.transform().position().y, 2, 1e-3f);
    // The frames go on while game time stands still, so the position checked next must equal the
    // one reached before the pause.
    engine().time().timeScale = 0;
    Frames(30);
    EXPECT_NEAR(b.transform().position().x, 1 - 5.0f, 1e-3f) << "paused bullets stand still";
}

TEST_F(EmitterTest, ShotsFollowTheListWithTheirPausesOnceOrLooping) {
    ShotController& once = Gun({"single", "ring"});
    once.loop = false;
    once.StartShotRoutine();
    EXPECT_EQ(Pool().liveCount(), 1) << "the first shot leaves at the start";
    // 29 frames are 0.483 s, just short of the 0.5 s pause. The two frames that follow bring it to
    // 0.517 s, past the pause with a frame to spare for rounding.
    Frames(29);
    EXPECT_EQ(Pool().liveCount(), 1) << "single pauses 0.5 s after its shot";
    Frames(2);
    EXPECT_EQ(Pool().liveCount(), 5) << "then the ring of four";
    Frames(120);
    EXPECT_EQ(Pool().liveCount(), 5);
    EXPECT_FALSE(once.shooting()) << "a list shot once ends";

    // The five bullets of the first gun are still live in the shared pool and would otherwise be
    // added to the second gun's count.
    Pool().ReleaseAll();
    ShotController& looping = Gun({"single", "ring"});
    looping.StartShotRoutine();
    Frames(31 + 30 + 1);  // single, ring (pause 0.5), single again
    // One from single, four from the ring and one from single again: the list has started over.
    EXPECT_EQ(Pool().liveCount(), 6);
    EXPECT_TRUE(looping.shooting());
}

TEST_F(EmitterTest, RandomOrderDrawsFromTheSessionsRandomSource) {
    auto draw = [](std::uint64_t seed) {
        // Each draw gets an engine of its own, so the seed alone can make two runs differ and no
        // bullets carry over from the fixture's engine.
        Engine e(Engine::Options{.seed = seed, .assetsDir = EmitterAssets(), .dataDir = "/nonexistent"});
        GameObject& o = e.CreateObject("Gun");
        auto& gun = o.AddComponent<ShotController>();
        for (const char* n : {"single", "ring", "fan"}) gun.patterns.push_back(BulletPattern::Load(e, n));
        gun.order = ShotController::Order::Random;
        gun.loop = false;
        gun.StartShotRoutine();
        for (int i = 0; i < 200; ++i) e.Frame(1.0f / 60);
        return BulletPool::Of(e).liveCount();
    };
    EXPECT_EQ(draw(3), draw(3)) << "same seed, same shots";
    int a = draw(3);
    // A loose bound that allows for repeats: three shots give at least 3 bullets (single three
    // times) and at most 12 (ring three times).
    EXPECT_GE(a, 3);
    EXPECT_LE(a, 12);
}

TEST_F(EmitterTest, ASecondStartIsIgnoredAndDeactivationStopsAndClears) {
    ShotController& gun = Gun({"single"});
    gun.StartShotRoutine();
    gun.StartShotRoutine();
    EXPECT_EQ(Pool().liveCount(), 1) << "a second start while shooting fires nothing";
    // Deactivation ends the shooting but leaves the bullet in flight, which is why the live count
    // stays at 1 through the next 60 frames.
    gun.gameObject().SetActive(false);
    EXPECT_FALSE(gun.shooting());
    Frames(60);
    EXPECT_EQ(Pool().liveCount(), 1) << "an inactive gun does not fire";
    gun.StartShotRoutine();
    EXPECT_EQ(Pool().liveCount(), 1) << "nor can it be started";
    gun.gameObject().SetActive(true);
    gun.StartShotRoutine();
    // The count rises by exactly one over activation and start together, so switching the gun back
    // on does not fire a shot by itself.
    EXPECT_EQ(Pool().liveCount(), 2) << "once active again a start fires at once";
    EXPECT_TRUE(gun.shooting());
}

TEST_F(EmitterTest, TheBeforeShotHookDelaysEachShot) {
    static int calls = 0;
    // The static lets the lambda count without a capture, but it keeps its value if the test is
    // run again in the same process, so it is reset here.
    calls = 0;
    engine().emitterHooks().beforeShot = [](ShotController&) {
        ++calls;
        return 0.75f;
    };
    ShotController& gun = Gun({"single"});
    gun.StartShotRoutine();
    // The hook has run inside StartShotRoutine, while its bullet is still held back by the 0.75 s
    // it returned.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Pool().liveCount(), 0);
    // 44 frames are 0.733 s, still within the delay; two more make 0.767 s.
    Frames(44);
    EXPECT_EQ(Pool().liveCount(), 0);
    Frames(2);
    EXPECT_EQ(Pool().liveCount(), 1) << "the bullet leaves 0.75 s after the hook";
}

TEST_F(EmitterTest, TheMoveHookReplacesStraightFlight) {
    engine().emitterHooks().move = [](Bullet& b, float dt) {
        b.transform().localPosition.x += dt;  // sideways at 1 unit per second, whatever its heading
        // Returning true tells the emitter that the bullet has been moved. Heading 0 at speed 5
        // would have carried it to y = 5 in this second, so y = 0 below shows that the straight
        // flight was skipped.
        return true;
    };
    ShotController& gun = Gun({"single"});
    gun.loop = false;
    gun.StartShotRoutine();
    Frames(60);
    Vector3 p = Pool().live()[0]->transform().position();
    EXPECT_NEAR(p.x, 1.0f, 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
}

TEST_F(EmitterTest, ReleasedBulletsAreKeptAndReused) {
    const Template& dot = engine().resources().GetTemplate("bullets/dot");
    Bullet& first = Pool().Spawn(dot, {0, 0, 0}, 0, 1);
    GameObject& object = first.gameObject();
    ObjectHandle before = object.handle();
    BulletPool::Release(object);
    // If the second call put the object on the free list again, the free count below would be 2
    // and two later spawns could hand out the same bullet.
    BulletPool::Release(object);  // twice: the second does nothing
    EXPECT_FALSE(object.activeSelf());
    EXPECT_EQ(Pool().liveCount(), 0);
    EXPECT_EQ(Pool().freeCount(dot), 1);
    EXPECT_EQ(before.Get(engine()), nullptr) << "handles taken before the release stop resolving";
    Bullet& again = Pool().Spawn(dot, {1, 1, 0}, 45, 2);
    EXPECT_EQ(&again.gameObject(), &object) << "the same object comes back";
    EXPECT_TRUE(object.activeInHierarchy());
    EXPECT_FLOAT_EQ(again.speed, 2);

    // With true the bullet is destroyed instead of kept. The free count is read after a frame,
    // once the destruction has taken effect.
    BulletPool::Release(object, true);
    GameObject& stranger = engine().CreateObject("NotABullet");
    BulletPool::Release(stranger);
    Frames(1);
    EXPECT_EQ(Pool().freeCount(dot), 0) << "a destroyed bullet is forgotten";
    EXPECT_EQ(engine().Find("NotABullet"), nullptr) << "an object the pool did not make is destroyed";
}

TEST_F(EmitterTest, PreparedBulletsWaitFreeAndAreSpawnedWithoutBuilding) {
    // The ball template names a CircleCollider2D, so that component type has to be registered
    // before the template is used.
    RegisterPhysicsComponents(engine().registry());
    const Template& ball = engine().resources().GetTemplate("bullets/ball");
    Pool().Prepare(ball);
    Pool().Prepare(ball);
    // count covers waiting and flying bullets alike, while freeCount covers the waiting ones.
    // After the spawn below count therefore stays at 2.
    EXPECT_EQ(Pool().count(ball), 2);
    EXPECT_EQ(Pool().freeCount(ball), 2);
    Bullet& b = Pool().Spawn(ball, {0, 0, 0}, 0, 1);
    EXPECT_TRUE(b.gameObject().activeInHierarchy());
    EXPECT_EQ(Pool().count(ball), 2) << "a prepared one was taken";
    // The template's collider is switched off and its radius carried over to the bullet, since
    // touches are found by the pool and not by physics.
    EXPECT_FALSE(b.gameObject().GetComponent<CircleCollider2D>()->enabled()) << "its shape is the pool's";
    EXPECT_FLOAT_EQ(b.radius(), 0.1f);
    BulletPool::Release(b.gameObject(), true);
    Frames(1);
    EXPECT_EQ(Pool().count(ball), 1) << "a destroyed bullet is no longer counted";
}

// Flight time is the distance over the lower of speed and slowest, and a shot lasts its wait plus
// the intervals between its volleys, but at least minShot. The quotient is rounded up and one shot
// is added. In the second case 10 / 2 = 5 s and 0.5 + 2 x 0.1 = 0.7 s, so 5 / 0.7 = 7.14 becomes
// 8, and 9 shots of 2 x 3 bullets make 54.
TEST(BulletPatternTest, InFlightCountsTheShotsFiredWhileTheOldestBulletFlies) {
    struct Case {
        int count, volleys;
        float interval, wait, speed, distance, minShot, slowest;
        int expected;
    };
    const Case cases[] = {
        {1, 1, 0.1f, 0.5f, 5, 10, 0.01f, 25, 5},   // 2 s of flight, a shot each 0.5 s, and the one under way
        {2, 3, 0.1f, 0.5f, 2, 10, 0.01f, 25, 54},  // 5 s over shots of 0.7 s: 8 + 1 shots of 6 bullets
        {4, 1, 0.1f, 0, 10, 10, 0.25f, 25, 20},    // no pause: the shortest shot counts (5 shots of 4)
        {1, 1, 0.1f, 3, 5, 1, 0.01f, 25, 2},       // gone before the next shot
        {1, 1, 0.1f, 0.5f, 20, 10, 0.01f, 5, 5},   // slowed to 5 by a move hook: 2 s of flight
    };
    for (const Case& c : cases) {
        BulletPattern p;
        p.count = c.count;
        p.volleys = c.volleys;
        p.interval = c.interval;
        p.wait = c.wait;
        p.speed = c.speed;
        EXPECT_EQ(p.InFlight(c.distance, c.minShot, c.slowest), c.expected)
            << c.count << "x" << c.volleys << " wait " << c.wait;
    }
}

// Counts the trigger notifications its object gets.
class Touches : public Component {
  public:
    int enters = 0, exits = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++enters; }
    void OnTriggerExit2D(Collider2D&) override { ++exits; }
};

// The radii 0.3 and 0.1 touch while the centres are less than 0.4 apart, that is from y = 0.6 to y
// = 1.4, or from 0.3 s to 0.7 s at speed 2. The check at 30 frames finds the bullet at the wall's
// centre, the one at 60 frames finds it at y = 2, clear of it.
TEST_F(EmitterTest, BulletsReportEachTouchOnceAtItsStartAndEndToBothSides) {
    RegisterPhysicsComponents(engine().registry());
    GameObject& wall = engine().CreateObject("Wall");
    wall.transform().localPosition = {0, 1, 0};
    wall.AddComponent<CircleCollider2D>().radius = 0.3f;
    auto& wallTouches = wall.AddComponent<Touches>();
    const Template& ball = engine().resources().GetTemplate("bullets/ball");
    Bullet& b = Pool().Spawn(ball, {0, 0, 0}, 0, 2);  // through the wall at 2 units per second
    auto& bulletTouches = b.gameObject().AddComponent<Touches>();
    // The wall cannot be the answer here: its edge is at y = 0.7, out of reach of a circle of
    // radius 0.2 around the origin.
    EXPECT_EQ(engine().physics().OverlapCircle({0, 0}, 0.2f), nullptr) << "a bullet is no physics shape";
    Frames(30);
    EXPECT_EQ(wallTouches.enters, 1);
    EXPECT_EQ(bulletTouches.enters, 1);
    EXPECT_EQ(wallTouches.exits, 0) << "still inside";
    Frames(30);
    EXPECT_EQ(wallTouches.enters, 1) << "one touch, one enter";
    EXPECT_EQ(wallTouches.exits, 1);
    EXPECT_EQ(bulletTouches.exits, 1);
}

TEST_F(EmitterTest, BadPatternsStopStartUpNamingFileAndField) {
    struct Case {
        const char* text;
        const char* field;
    };
    // Three cases are less plain than they look. 4294967297 is 2^32 + 1 and would turn into a
    // valid count of 1 if cut to 32 bits; 1e300 is a valid double but beyond the range of a float;
    // and the path with ".." leads to a template that exists, so it must be refused for its form.
    const std::vector<Case> cases = {
        {R"({ "type": "ring", "bullet": "bullets/dot", "speed": 3, "count": -2 })", "count"},
        {R"({ "type": "ring", "bullet": "bullets/nothing", "speed": 3, "count": 4 })", "bullet"},
        {R"({ "type": "ring", "bullet": "bullets/dot", "speed": 0, "count": 4 })", "speed"},
        {R"({ "type": "wave", "bullet": "bullets/dot", "speed": 3 })", "type"},
        {R"({ "type": "single", "bullet": "bullets/dot", "speed": 3, "colour": 1 })", "colour"},
        {R"({ "type": "ring", "bullet": "bullets/dot", "speed": 3, "count": 4294967297 })", "count"},
        {R"({ "type": "ring", "bullet": "bullets/dot", "speed": 3, "offset": [1e300, 0] })", "offset"},
        {R"({ "type": "ring", "bullet": "../templates/bullets/dot", "speed": 3 })", "bullet"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string name = "bad" + std::to_string(n++);
        // A name of its own for each case ties the file name checked in the message to this very
        // case.
        std::ofstream(EmitterAssets() / "patterns" / (name + ".json")) << c.text;
        try {
            BulletPattern::Load(engine(), name);
            // Reached when Load returns instead of throwing. It records a failure without leaving
            // the loop, so the remaining cases still run and the file is still removed.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("patterns/" + name + ".json"), std::string::npos) << m;
            // The field has to appear in single quotes, so a chance match of the bare word
            // elsewhere in the message does not pass.
            EXPECT_NE(m.find(std::string("'") + c.field + "'"), std::string::npos) << m;
        }
        std::filesystem::remove(EmitterAssets() / "patterns" / (name + ".json"));
    }
}

}  // namespace
}  // namespace sky
