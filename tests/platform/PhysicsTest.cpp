/*
 * Checks 2D physics as game code meets it: trigger contacts, body motion, shape queries, rays
 * against touch surfaces and components built from JSON. Shape creates an object with a collider,
 * a recorder and perhaps a body, and the recorders append their enters and exits to one shared log
 * that the tests compare after whole physics steps. Tests move objects by editing transforms, so a
 * step has to run before contacts can be expected to change. The log keeps growing until a test
 * clears it, usually between two phases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fixtures/EngineFixture.h"
#include "platform/ComponentRegistry.h"
#include "platform/ContentError.h"
#include "platform/ObjectBuilder.h"
#include "platform/Physics2D.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/TouchSurface.h"

namespace sky {
namespace {

using testing::EngineFixture;

// Writes "receiver+other" on enter and "receiver-other" on exit; an optional action runs on enter.
class Recorder : public Component {
  public:
    // Must be set before the first contact, because the handlers use it unchecked; Shape points it
    // at the fixture's log.
    std::vector<std::string>* log = nullptr;
    std::function<void(Collider2D&)> onEnter;
    void OnTriggerEnter2D(Collider2D& other) override {
        log->push_back(gameObject().name + "+" + other.gameObject().name);
        // Runs after the line above is written, so whatever the action sets off is logged behind
        // the enter that caused it.
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit2D(Collider2D& other) override {
        log->push_back(gameObject().name + "-" + other.gameObject().name);
    }
};

class PhysicsTest : public EngineFixture {
  protected:
    using Log = std::vector<std::string>;

    /// A circle (radius > 0) or a unit box (radius 0) with a recorder, and a body when asked.
    GameObject& Shape(const std::string& name, Vector2 at, std::optional<BodyType> body = {},
                      float radius = 0.5f, GameObject* parent = nullptr) {
        GameObject& o = engine().CreateObject(name, parent);
        // The position is local: below a parent it is an offset, not a place in the world.
        o.transform().localPosition = {at.x, at.y, 0};
        if (body) {
            auto& rb = o.AddComponent<Rigidbody2D>();
            rb.bodyType = *body;
            // Without gravity a dynamic body stays where it was put, so tests that need a fall
            // switch it on themselves.
            rb.gravityScale = 0;
        }
        if (radius > 0) {
            o.AddComponent<CircleCollider2D>().radius = radius;
        } else {
            o.AddComponent<BoxCollider2D>();
        }
        o.AddComponent<Recorder>().log = &log_;
        return o;
    }
    /// Exactly `n` physics steps (one per 0.02 s frame).
    void Steps(int n) {
        // One fixed delta per frame gives one step per frame as long as timeScale is 1.
        for (int i = 0; i < n; ++i) engine().Frame(Time::kFixedDeltaTime);
    }
    Physics2D& physics() { return engine().physics(); }

    Log log_;
};

// --- contacts -------------------------------------------------------------------------------------

// A destroyed collider's table slot goes to a later one: contacts must follow the new collider only.
TEST_F(PhysicsTest, CollidersMadeAfterADestructionAreTheirOwn) {
    GameObject& ship = Shape("ship", {0, 0}, BodyType::Kinematic);
    Shape("rock", {0, 0}, BodyType::Kinematic);
    GameObject& coin = Shape("coin", {0.2f, 0}, BodyType::Kinematic);
    Steps(1);
    engine().Destroy(coin);
    // Destruction completes within this step, so the log can be cleared of the coin's contacts
    // before the gem appears.
    Steps(1);
    log_.clear();
    // The gem starts out of reach of both others, so a contact logged now could only be a leftover
    // of the coin.
    GameObject& gem = Shape("gem", {5, 0}, BodyType::Kinematic);
    Steps(2);
    EXPECT_TRUE(log_.empty()) << ::testing::PrintToString(log_);
    gem.transform().localPosition = {0.2f, 0, 0};
    Steps(1);
    // The order between the two new pairs is not part of the test. The ship and the rock have
    // overlapped since the first step and add nothing.
    std::sort(log_.begin(), log_.end());
    EXPECT_EQ(log_, (Log{"gem+rock", "gem+ship", "rock+gem", "ship+gem"}));
    log_.clear();
    engine().Destroy(ship);
    Steps(1);
    EXPECT_EQ(log_, (Log{})) << "a destroyed collider's partners get no exit";
}

// An empty body means the shape gets no Rigidbody2D; two such shapes are expected to meet as well.
struct BodyPair {
    const char* label;
    std::optional<BodyType> a, b;
};

class PhysicsPairTest : public PhysicsTest, public ::testing::WithParamInterface<BodyPair> {};

TEST_P(PhysicsPairTest, AnyTwoShapesMeetOncePerOverlapAndPartOnce) {
    GameObject& a = Shape("a", {-3, 0}, GetParam().a);
    // Radius 0 makes b a unit box from -0.5 to 0.5, so the circle at -3 starts 2 units away from
    // it.
    Shape("b", {0, 0}, GetParam().b, 0);
    Steps(2);
    EXPECT_TRUE(log_.empty());
    // Sweep a through b in steps shorter than the overlap: one enter, one exit, each to both sides.
    for (float x = -2.5f; x <= 2.5f; x += 0.25f) {
        // Steps of 0.25 are exact in float, so x takes 21 positions and ends on 2.5. The shapes
        // overlap while x is between -1 and 1, several steps in a row, yet only one enter may come
        // of it.
        a.transform().localPosition.x = x;
        Steps(1);
    }
    EXPECT_EQ(log_, (Log{"a+b", "b+a", "a-b", "b-a"}));
    log_.clear();
    a.transform().localPosition.x = 0;
    // Three steps on the same spot show that a lasting overlap is not reported again.
    Steps(3);
    EXPECT_EQ(log_, (Log{"a+b", "b+a"})) << "a new overlap is reported again";
}

INSTANTIATE_TEST_SUITE_P(BodyTypes, PhysicsPairTest,
                         ::testing::Values(BodyPair{"KinematicKinematic", BodyType::Kinematic,
                                                    BodyType::Kinematic},
                                           BodyPair{"BodilessBodiless", std::nullopt, std::nullopt},
                                           BodyPair{"StaticKinematic", BodyType::Static, BodyType::Kinematic},
                                           BodyPair{"DynamicBodiless", BodyType::Dynamic, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PhysicsTest, AShapeReusedWithinOneFrameMeetsItsPartnerAgain) {
    // A pooled coin picked up and spawned again on the same spot before the next step.
    GameObject& coin = Shape("coin", {0, 0}, BodyType::Kinematic);
    Shape("ship", {0.2f, 0}, BodyType::Kinematic);
    Steps(1);
    ASSERT_EQ(log_, (Log{"coin+ship", "ship+coin"}));
    log_.clear();
    // No step runs between the two calls, so the physics has to notice a change that leaves the
    // same shape in the same place.
    coin.SetActive(false);
    coin.SetActive(true);
    Steps(1);
    // The old overlap is closed before the new one opens. Both sides hear the exit, since both are
    // active again when it is delivered.
    EXPECT_EQ(log_, (Log{"coin-ship", "ship-coin", "coin+ship", "ship+coin"}));
}

TEST_F(PhysicsTest, ShapesBelowABodyMoveWithItAndReportToBothObjects) {
    // The ship's own circle is small enough to stay clear of the mine: they end up 2 apart with
    // radii of 0.1 and 0.2.
    GameObject& ship = Shape("ship", {0, 0}, BodyType::Kinematic, 0.1f);
    GameObject& wing = Shape("wing", {2, 0}, std::nullopt, 0.5f, &ship);
    Shape("mine", {2, 3}, BodyType::Kinematic, 0.2f);
    EXPECT_EQ(physics().bodyCount(), 2) << "the wing shares the ship's body";
    EXPECT_EQ(wing.GetComponent<Collider2D>(ComponentMatch::Derived)->attachedRigidbody(),
              ship.GetComponent<Rigidbody2D>());
    // Only the parent moves; the wing's local offset of (2, 0) then puts it on the mine at (2, 3).
    ship.transform().localPosition.y = 3;
    Steps(1);
    // The wing's contact reaches the wing and the body's object; the ship's own shape touches nothing.
    EXPECT_EQ(log_, (Log{"wing+mine", "ship+mine", "mine+wing"}));
}

TEST_F(PhysicsTest, RemovingABodyMovesItsShapesWithoutFalseContacts) {
    GameObject& carrier = Shape("carrier", {0, 0}, BodyType::Kinematic, 0.1f);
    // The pod has no body of its own and belongs to the carrier's. It lies exactly on the probe,
    // while the carrier's circle is out of reach.
    Shape("pod", {1, 0}, std::nullopt, 0.3f, &carrier);
    Shape("probe", {1, 0}, BodyType::Kinematic, 0.3f);
    Steps(1);
    ASSERT_EQ(log_, (Log{"pod+probe", "carrier+probe", "probe+pod"}));
    log_.clear();
    auto& rb = *carrier.GetComponent<Rigidbody2D>();
    rb.SetEnabled(false);
    // Before the switch there were two bodies, the carrier's and the probe's.
    EXPECT_EQ(physics().bodyCount(), 3) << "carrier and pod now have bodies of their own";
    // Steps after each switch give a false exit or enter the chance to appear in the log.
    Steps(2);
    rb.SetEnabled(true);
    Steps(2);
    EXPECT_TRUE(log_.empty()) << "the overlap went on through both moves";
    carrier.SetActive(false);
    Steps(1);
    // Deactivating the carrier takes the pod along, so neither of them is told.
    EXPECT_EQ(log_, (Log{"probe-pod"})) << "deactivation ends it; only the active side hears";
    EXPECT_EQ(physics().bodyCount(), 1);
}

TEST_F(PhysicsTest, ShapesScaleWithTheLossyScaleAtRunTime) {
    GameObject& holder = engine().CreateObject("holder");
    holder.transform().localScale = {2, 2, 1};
    Shape("big", {0, 0}, BodyType::Kinematic, 0.5f, &holder);  // radius 1 in the world
    // The dot's near edge is at 0.9 - 0.05 = 0.85: inside the doubled radius of 1, outside the
    // plain 0.5 that is left once the holder's scale returns to 1.
    Shape("dot", {0.9f, 0}, BodyType::Kinematic, 0.05f);
    Steps(1);
    EXPECT_EQ(log_, (Log{"big+dot", "dot+big"}));
    log_.clear();
    holder.transform().localScale = {1, 1, 1};
    Steps(1);
    EXPECT_EQ(log_, (Log{"big-dot", "dot-big"}));
}

TEST_F(PhysicsTest, HandlersMayDeactivateSpawnAndDestroyDuringDelivery) {
    // A bullet overlapping two enemies: the first enemy to hear releases it, so the second never does.
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        log_.clear();
        // The bullet reaches both enemies, as 0.3 is less than 0.2 + 0.2, but the enemies, 0.6
        // apart, do not touch each other.
        GameObject& bullet = Shape("bullet", {0, 0}, BodyType::Kinematic, 0.2f);
        GameObject& e1 = Shape("e1", {0.3f, 0}, BodyType::Kinematic, 0.2f);
        GameObject& e2 = Shape("e2", {-0.3f, 0}, BodyType::Kinematic, 0.2f);
        // Runs inside the delivery of an enter, so it changes the set of objects while contacts
        // are still being handed out.
        auto hit = [&](Collider2D& other) {
            if (destroy) {
                engine().Destroy(other.gameObject());
            } else {
                other.gameObject().SetActive(false);
            }
            GameObject& spark = Shape("spark", {0, 0}, BodyType::Kinematic, 1.0f);  // overlaps both enemies
            // Created and destroyed within one handler, the spark is gone before a step can find
            // its overlaps.
            engine().Destroy(spark);
        };
        e1.GetComponent<Recorder>()->onEnter = hit;
        e2.GetComponent<Recorder>()->onEnter = hit;
        Steps(1);
        // Stops the test before log_[0] is read from an empty log.
        ASSERT_GE(log_.size(), 2u);
        // Either enemy may come first, so the name is taken from the log: "bullet+e1" gives "e1".
        std::string first = log_[0].substr(log_[0].find('+') + 1);
        EXPECT_TRUE(first == "e1" || first == "e2") << first;
        // A deactivation ends the overlap at once: the enemy hears the exit in the same delivery.
        Log expected{"bullet+" + first, first + "+bullet"};
        if (!destroy) expected.push_back(first + "-bullet");
        EXPECT_EQ(log_, expected);
        log_.clear();
        Steps(2);
        EXPECT_TRUE(log_.empty()) << "the spark was destroyed before its contacts began: "
                                  << ::testing::PrintToString(log_);
        // Without the handlers the reused bullet is not released again and can meet both enemies.
        e1.GetComponent<Recorder>()->onEnter = nullptr;
        e2.GetComponent<Recorder>()->onEnter = nullptr;
        if (!destroy) {
            bullet.SetActive(true);
            Steps(1);
            // Two pairs with two sides each make four enters.
            EXPECT_EQ(log_.size(), 4u)
                << "a reused bullet meets both again: " << ::testing::PrintToString(log_);
        }
        engine().Destroy(e1);
        engine().Destroy(e2);
        // In the other round the handler has already destroyed the bullet, and the reference must
        // not be used any more.
        if (!destroy) engine().Destroy(bullet);
        // Completes the destructions, so the next round starts without these shapes.
        Steps(1);
    }
}

TEST_F(PhysicsTest, NothingAdvancesAtTimeScaleZero) {
    GameObject& rock = Shape("rock", {0, 5}, BodyType::Dynamic);
    rock.GetComponent<Rigidbody2D>()->gravityScale = 1;
    // The net lies on the rock, so even a single step would log a contact.
    Shape("net", {0, 5}, BodyType::Kinematic, 0);
    engine().time().timeScale = 0;
    // Thirty frames pass, but scaled time stands still and no step may run.
    Steps(30);
    EXPECT_EQ(rock.transform().position().y, 5.0f);
    EXPECT_TRUE(log_.empty());
    engine().time().timeScale = 1;
    Steps(1);
    // One enter for each side, from the first step that runs.
    EXPECT_EQ(log_.size(), 2u);
    EXPECT_LT(rock.transform().position().y, 5.0f);
}

// --- bodies ---------------------------------------------------------------------------------------

TEST_F(PhysicsTest, ADynamicBodyFallsAndItsTransformFollows) {
    GameObject& rock = Shape("rock", {1, 0}, BodyType::Dynamic);
    // The 2D simulation has no z, so this depth must survive when the body's position is written
    // back.
    rock.transform().localPosition.z = 4;
    rock.GetComponent<Rigidbody2D>()->gravityScale = 1;
    Steps(50);  // 1 s; the step integrates velocity first, so y = -g dt^2 n(n+1)/2
    Vector3 p = rock.transform().position();
    // The sum gives 9.81 * 0.0004 * 1275 = 5.003, while g t^2 / 2 would give 4.905; the tolerance
    // tells the two apart.
    EXPECT_NEAR(p.y, -9.81f * 0.02f * 0.02f * 50 * 51 / 2, 1e-3f);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.z, 4.0f);
    EXPECT_NEAR(rock.GetComponent<Rigidbody2D>()->velocity().y, -9.81f, 1e-3f);
    // Moving the transform teleports the body and keeps its velocity.
    rock.transform().localPosition = {0, 0, 4};
    Steps(1);
    // The 51st step raises the speed to 51 * 9.81 * 0.02 and moves the body by one step of it,
    // about 0.2 down. Had the teleport reset the velocity, it would be only 0.004.
    EXPECT_NEAR(rock.transform().position().y, -9.81f * 51 * 0.02f * 0.02f, 1e-4f);
}

TEST_F(PhysicsTest, ForceAndTorqueChangeTheMotionOfDynamicBodiesOnly) {
    GameObject& coin = Shape("coin", {0, 0}, BodyType::Dynamic);  // circle r 0.5: I = m r^2 / 2
    auto& rb = *coin.GetComponent<Rigidbody2D>();
    rb.mass = 2;
    // Drag would take a little off the spin and spoil the exact figure below.
    rb.angularDrag = 0;
    rb.AddForce({10, 0});  // over one step: dv = F/m dt
    rb.AddTorque(4.5f);    // dw = T/I dt
    Steps(1);
    // 10 / 2 * 0.02 = 0.1.
    EXPECT_NEAR(rb.velocity().x, 0.1f, 1e-5f);
    // The inertia is 2 * 0.125 = 0.25, so the spin is 4.5 / 0.25 * 0.02 = 0.36 radians a second,
    // reported in degrees as about 20.6.
    EXPECT_NEAR(rb.angularVelocity(), 4.5f / (2 * 0.125f) * 0.02f * kRad2Deg, 1e-3f);
    Steps(1);
    // Two steps at the same speed: the force counted for the first step only and was not applied
    // again.
    EXPECT_NEAR(coin.transform().position().x, 0.1f * 0.02f * 2, 1e-5f);
    EXPECT_GT(coin.transform().rotation(), 0.0f);
    rb.AddForce({0, 1}, ForceMode2D::Impulse);
    // An impulse acts at once, without a step: 1 / 2 = 0.5.
    EXPECT_NEAR(rb.velocity().y, 0.5f, 1e-5f);

    // Turning the body kinematic (a pooled bullet) stops it where its transform is.
    rb.bodyType = BodyType::Kinematic;
    Steps(1);
    // Read after the step that takes over the new body type, so it is the place the body must
    // keep.
    Vector3 held = coin.transform().position();
    rb.AddForce({100, 100});
    rb.SetVelocity({5, 5});
    Steps(5);
    EXPECT_EQ(coin.transform().position(), held);
    EXPECT_EQ(rb.velocity(), (Vector2{0, 0}));
}

// --- queries --------------------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastFindsTheFirstShapeOnTheMaskedLayersWithinReach) {
    auto box = [&](const char* name, float x, int layer, float scale = 1) -> GameObject& {
        // Unit boxes centred on the x axis: near starts at 1.5, far at 3.5, and huge, with its
        // doubled size, at 9.
        GameObject& o = Shape(name, {x, 0}, std::nullopt, 0);
        o.layer = layer;
        o.transform().localScale = {scale, scale, 1};
        return o;
    };
    box("near", 2, 8);
    box("far", 4, 9);
    box("huge", 10, 10, 2);
    struct Case {
        Vector2 origin, direction;
        float distance;
        int mask;
        const char* hit;  // null: none
        float at;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The direction (5, 0) checks that distances are in world units, not multiples of the
    // direction's length. The reach of 3 ends short of far at 3.5, and a mask has to let the ray
    // pass the boxes in front of its target.
    for (const Case& c : {
             Case{{0, 0}, {1, 0}, inf, kAllLayers, "near", 1.5f},
             Case{{0, 0}, {5, 0}, inf, 1 << 9, "far", 3.5f}, Case{{0, 0}, {1, 0}, 3.0f, 1 << 9, nullptr, 0},
             Case{{0, 0}, {1, 0}, inf, 1 << 10, "huge", 9.0f}, Case{{0, 0}, {1, 0}, inf, 1 << 11, nullptr, 0},
             Case{{0, 0}, {-1, 0}, inf, kAllLayers, nullptr, 0},
             Case{{2.2f, 0}, {1, 0}, inf, kAllLayers, "near", 0.0f},    // starts inside
             Case{{4.1f, 0.2f}, {0, 0}, inf, kAllLayers, "far", 0.0f},  // a point query
         }) {
        RaycastHit2D hit = physics().Raycast(c.origin, c.direction, c.distance, c.mask);
        SCOPED_TRACE(std::string("mask ") + std::to_string(c.mask) + " from x " + std::to_string(c.origin.x));
        if (!c.hit) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->gameObject().name, c.hit);
        EXPECT_NEAR(hit.distance, c.at, 1e-4f);
        EXPECT_NEAR(hit.point.x, c.origin.x + c.direction.Normalized().x * c.at, 1e-4f);
    }
    RaycastHit2D hit = physics().Raycast({0, 0}, {1, 0});
    // The ray meets the left face of near, whose normal points back towards the origin.
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
}

TEST_F(PhysicsTest, OverlapCircleTestsTheShapesNotTheirBoundingBoxes) {
    Shape("touching", {1.0f, 1.0f});  // centres 1.41 apart, radii 1 + 0.5
    Shape("corner", {1.2f, 1.2f});    // boxes overlap, circles 1.70 apart do not
    GameObject& other = Shape("otherLayer", {0, -1});
    other.layer = 9;
    GameObject& tilted = Shape("tilted", {1.45f, 0}, std::nullopt, 0);
    tilted.transform().localRotation = 45;  // its corner reaches 1.45 - 0.707 < 1
    auto names = [](const std::vector<Collider2D*>& found) {
        std::vector<std::string> out;
        for (auto* c : found) out.push_back(c->gameObject().name);
        std::sort(out.begin(), out.end());
        return out;
    };
    // The circle of otherLayer, centred 1 away, overlaps too and is listed because no mask is
    // given.
    EXPECT_EQ(names(physics().OverlapCircleAll({0, 0}, 1.0f)),
              (std::vector<std::string>{"otherLayer", "tilted", "touching"}));
    EXPECT_EQ(names(physics().OverlapCircleAll({0, 0}, 1.0f, ~(1 << 9))),
              (std::vector<std::string>{"tilted", "touching"}));
    Collider2D* one = physics().OverlapCircle({0, 0}, 1.0f, 1 << 9);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->gameObject().name, "otherLayer");
    EXPECT_EQ(physics().OverlapCircle({5, 5}, 1.0f), nullptr);
    // Queries see transforms moved since the last sync once the frame has moved on, step or not.
    other.transform().localPosition = {5, 5, 0};
    // A frame of a twentieth of a step, so the query cannot count on a physics step to bring the
    // move in.
    engine().Frame(0.001f);
    EXPECT_NE(physics().OverlapCircle({5, 5}, 0.1f), nullptr);
}

// Thousands of queries a step go through a grid of the shapes instead of Box2D's tree once the world
// stands still; the answers must not change, order included (it decides who hears of a contact first).
TEST_F(PhysicsTest, ManyQueriesOnAStillWorldAnswerAsTheFirstOneAfterAChange) {
    // A fixed seed repeats the same layout and queries on each run, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    auto in = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    std::vector<GameObject*> circles;
    for (int i = 0; i < 80; ++i) {
        // Every third shape is a box, every seventh has a kinematic body and every fourth is on
        // layer 3, which half of the random queries mask out.
        const bool circle = i % 3 != 0;
        GameObject& o = Shape("s" + std::to_string(i), {in(-3, 3), in(-3, 3)},
                              i % 7 == 0 ? std::optional(BodyType::Kinematic) : std::nullopt,
                              circle ? in(0.1f, 0.8f) : 0);
        o.transform().localRotation = in(0, 90);
        o.transform().localScale = {in(0.3f, 1.5f), in(0.3f, 1.5f), 1};
        // Circles go back to scale 1, so their world radius equals the radius field that the
        // touching queries below are built from.
        if (circle) o.transform().localScale = {1, 1, 1};
        o.layer = i % 4 == 0 ? 3 : 0;
        if (circle) circles.push_back(&o);
    }
    // Far from the others: the queries reach little beyond 4, so the toggle is not part of an
    // answer and can be moved freely.
    GameObject& toggle = Shape("toggle", {9, 9});
    struct Query {
        Vector2 at;
        float radius;
        int mask = kAllLayers;
    };
    std::vector<Query> queries;
    for (int i = 0; i < 300; ++i) {
        // One query in ten has radius 0 and asks about a single point.
        queries.push_back({{in(-3.5f, 3.5f), in(-3.5f, 3.5f)},
                           i % 10 == 0 ? 0 : in(0.05f, 0.6f),
                           i % 2 ? kAllLayers : ~(1 << 3)});
    }
    // Circles that just touch a circle shape, or just miss it.
    for (size_t i = 0; i < circles.size(); i += 5) {
        const Vector3 c = circles[i]->transform().position();
        const float r = circles[i]->GetComponent<CircleCollider2D>()->radius;
        // The gap is the space left between the two circles: negative values overlap, positive
        // ones miss. At coordinates near 3, 1e-6 is only about four float steps, so the grid has
        // to round just as the first answer did.
        for (float gap : {-2e-4f, -1e-6f, 0.0f, 1e-6f, 2e-4f})
            queries.push_back({{c.x + r + 0.1f + gap, c.y}, 0.1f});
    }
    auto ask = [&](const Query& q) { return physics().OverlapCircleAll(q.at, q.radius, q.mask); };

    // Each query the first after a change: moved by far less than Box2D's margin, the toggle keeps its
    // place in Box2D's tree, so the order of everything else stays as it is.
    std::vector<std::vector<Collider2D*>> first;
    for (size_t i = 0; i < queries.size(); ++i) {
        // The moves alternate, left for even and right for odd queries, so the toggle does not
        // drift away.
        toggle.transform().localPosition.x += i % 2 ? 1e-3f : -1e-3f;
        // Brings the move into the physics world without a frame, which makes the next query the
        // first after a change.
        physics().SyncTransforms();
        first.push_back(ask(queries[i]));
    }
    int crowded = 0;
    // Nothing moves from here on. The second round asks everything again after a full round on the
    // still world.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < queries.size(); ++i) {
            // Comparing the vectors checks the order of the colliders as well as the set.
            ASSERT_EQ(ask(queries[i]), first[i]) << "query " << i << ", round " << round;
            Collider2D* one = physics().OverlapCircle(queries[i].at, queries[i].radius, queries[i].mask);
            // The single query must pick the same collider that leads the full list.
            EXPECT_EQ(one, first[i].empty() ? nullptr : first[i].front()) << "query " << i;
            crowded += first[i].size() > 2;
        }
    }
    // A query adds to the count in both rounds, so more than 40 takes at least 21 different
    // queries with three or more shapes.
    EXPECT_GT(crowded, 40) << "the fixture must make many queries meet several shapes";
}

TEST_F(PhysicsTest, Raycast3DHitsTheTouchSurfaceAndMissesOutsideIt) {
    GameObject& pad = engine().CreateObject("pad");
    pad.layer = 14;
    auto& surface = pad.AddComponent<TouchSurface>();
    // With this centre the box spans -5 to 5 in x, -4 to 6 in y and -0.5 to 0.5 in z. A ray from z
    // = -10 therefore enters after 9.5, beyond the reach of 9 tried below.
    surface.center = {0, 1, 0};
    surface.size = {10, 10, 1};
    RaycastHit hit = physics().Raycast3D({{0, 0, -10}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.surface, &surface);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-5f);
    EXPECT_NEAR(hit.point.z, -0.5f, 1e-5f);
    // Just inside the box in both x and y.
    EXPECT_TRUE(physics().Raycast3D({{4.9f, -3.9f, -10}, {0, 0, 1}}));
    EXPECT_FALSE(physics().Raycast3D({{0, -4.1f, -10}, {0, 0, 1}})) << "below the shifted box";
    EXPECT_FALSE(physics().Raycast3D({{0, 0, -10}, {0, 0, -1}})) << "pointing away";
    EXPECT_FALSE(physics().Raycast3D({{0, 0, -10}, {0, 0, 1}}, 9.0f)) << "too short";
    EXPECT_FALSE(physics().Raycast3D({{0, 0, -10}, {0, 0, 1}}, 100.0f, ~(1 << 14))) << "layer masked out";
    pad.SetActive(false);
    EXPECT_FALSE(physics().Raycast3D({{0, 0, -10}, {0, 0, 1}}));
}

// --- content --------------------------------------------------------------------------------------

class PhysicsContentTest : public PhysicsTest {
  protected:
    // The builder can resolve the type names in the tests' JSON only after this registration.
    PhysicsContentTest() { RegisterPhysicsComponents(engine().registry()); }
    // Wraps one component in a minimal object called probe. The path is there for error messages,
    // and the caller owns the object that comes back.
    std::unique_ptr<GameObject> Build(const nlohmann::json& component) {
        ObjectBuilder builder(engine(), "templates/probe.json");
        return builder.Build({{"name", "probe"}, {"components", nlohmann::json::array({component})}},
                             "probe");
    }
};

TEST_F(PhysicsContentTest, ReadsEditorFields) {
    auto o = Build({{"type", "Rigidbody2D"},
                    {"bodyType", "Kinematic"},
                    {"gravityScale", 0.5},
                    {"mass", 3},
                    {"drag", 0.1},
                    {"angularDrag", 0.2},
                    {"freezeRotation", true}});
    auto* rb = o->GetComponent<Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->bodyType, BodyType::Kinematic);
    EXPECT_FLOAT_EQ(rb->mass, 3);
    EXPECT_TRUE(rb->freezeRotation);
    auto box = Build({{"type", "BoxCollider2D"}, {"size", {2, 3}}, {"offset", {0, 1}}, {"isTrigger", true}});
    EXPECT_EQ(box->GetComponent<BoxCollider2D>()->size, (Vector2{2, 3}));
    auto circle = Build({{"type", "CircleCollider2D"}, {"radius", 0.25}});
    EXPECT_FLOAT_EQ(circle->GetComponent<CircleCollider2D>()->radius, 0.25f);
    auto pad = Build({{"type", "TouchSurface"}, {"size", {20, 20, 1}}, {"center", {0, 0, 2}}});
    EXPECT_EQ(pad->GetComponent<TouchSurface>()->center, (Vector3{0, 0, 2}));
}

TEST_F(PhysicsContentTest, RejectsOutOfBoundsFieldsNamingThem) {
    struct Case {
        nlohmann::json entry;
        const char* field;
    };
    // Zero is refused for radius, mass and depth, not just negative values. "gravity" is no field
    // at all, as the real one is gravityScale, so unknown keys must be refused too.
    for (const Case& c : {
             Case{{{"type", "CircleCollider2D"}, {"radius", 0}}, "radius"},
             Case{{{"type", "BoxCollider2D"}, {"size", {1, -1}}}, "size"},
             Case{{{"type", "BoxCollider2D"}, {"offset", "up"}}, "offset"},
             Case{{{"type", "Rigidbody2D"}, {"bodyType", "Floating"}}, "bodyType"},
             Case{{{"type", "Rigidbody2D"}, {"mass", 0}}, "mass"},
             Case{{{"type", "Rigidbody2D"}, {"drag", -1}}, "drag"},
             Case{{{"type", "Rigidbody2D"}, {"gravity", 1}}, "gravity"},
             Case{{{"type", "TouchSurface"}, {"size", {1, 1, 0}}}, "size"},
         }) {
        try {
            Build(c.entry);
            // Reached only if the build did not throw.
            ADD_FAILURE() << "accepted " << c.entry.dump();
        } catch (const ContentError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("templates/probe.json"), std::string::npos) << m;
            // The quotes are part of the search, so a message about 'gravityScale' would not pass
            // for 'gravity'.
            EXPECT_NE(m.find(std::string("'") + c.field + "'"), std::string::npos) << m;
        }
    }
}

}  // namespace
}  // namespace sky
