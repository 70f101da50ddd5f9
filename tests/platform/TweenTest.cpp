/*
 * Drives tweens through a headless engine at a fixed step of one sixtieth of a second and compares
 * the resulting transforms with positions worked out by hand. The fixture tests start tweens
 * through the engine's tween manager, advance whole frames, then read positions, rotations,
 * completion counters and handles. Easing curves and path geometry are tested directly, without an
 * engine, since the path tweens build on them. Completion callbacks mostly capture local counters
 * by reference, so their tweens must end or be killed before those locals go. Exact comparisons
 * mark values that must land precisely; tolerances cover values in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fixtures/HeadlessSession.h"
#include "platform/Engine.h"
#include "platform/TweenManager.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenPath.h"

namespace sky {
namespace {

using testing::TempDir;

// Sixty of these steps make one second, so a one-second tween takes Frames(60), and frame counts
// in the tests convert directly to tween time.
constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
  protected:
    // The engine is built from dir_.path(), so dir_ has to be declared before engine_. Destruction
    // runs the other way round, which keeps the directory in place until the engine is gone.
    TweenTest() : engine_(Engine::Options{.assetsDir = dir_.path(), .dataDir = dir_.path()}) {}

    Engine& engine() { return engine_; }
    TweenManager& tweens() { return engine_.tweens(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.Frame(kFrame);
    }
    // Every object gets the same name, so tests must hold on to the returned reference instead of
    // looking objects up. The reference is good only until the object is destroyed.
    Transform& Object(Vector3 at = {}) {
        Transform& t = engine_.CreateObject("o").transform();
        t.SetPosition(at);
        return t;
    }

    TempDir dir_;
    Engine engine_;
};

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(TweenTest, MoveLandsExactlyOnTheTargetOnTheLastFrameAndCompletesOnce) {
    Transform& t = Object({0.1f, 0.2f, 0});
    const Vector3 target{1.1f, -2.3f, 0.7f};
    int completions = 0;
    tweens().Move(t, target, 1.0f).OnComplete([&] { ++completions; });  // default ease: out-quad
    Frames(30);
    // Out-quad covers three quarters of the way in half the time.
    ExpectNear(t.position(), Vector3{0.1f, 0.2f, 0} + (target - Vector3{0.1f, 0.2f, 0}) * 0.75f, 1e-4f);
    // Brings the total to 59 of 60 frames, so the tween is one step short and must not have
    // completed yet.
    Frames(29);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(t.position(), target);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens().activeCount(), 0);
    // Moves the object off the target on purpose: a tween that kept writing would pull it back
    // within the next second.
    t.SetPosition({});
    Frames(60);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t.position(), Vector3{}) << "a finished tween no longer writes";
}

TEST_F(TweenTest, NothingAdvancesAtTimeScaleZeroAndStartValuesAreReadAfterTheDelay) {
    Transform& t = Object();
    int completions = 0;
    tweens().MoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] { ++completions; });
    engine().time().timeScale = 0;
    // 200 frames are over three seconds, more than the 1.5 seconds of delay and movement together,
    // so an unscaled clock would have finished the tween here.
    Frames(200);
    EXPECT_EQ(t.position().x, 0.0f);
    engine().time().timeScale = 1;
    Frames(15);
    t.SetPosition({4, 1, 0});  // still in the delay: the tween starts from here
    // 15 frames use up the rest of the half-second delay and 30 cover half the move: from 4 to 10
    // that is 7. A start value read when the tween was created would be 0 and give 5 instead.
    Frames(15 + 30);
    EXPECT_NEAR(t.position().x, 7.0f, 1e-3f);
    EXPECT_EQ(t.position().y, 1.0f) << "MoveX leaves y alone";
    engine().time().timeScale = 0;
    Frames(100);
    EXPECT_NEAR(t.position().x, 7.0f, 1e-3f);
    EXPECT_EQ(completions, 0);
    engine().time().timeScale = 1;
    Frames(30);
    EXPECT_EQ(t.position().x, 10.0f);
    EXPECT_EQ(completions, 1);
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InQuad, Ease::InOutQuad, Ease::OutBack, Ease::OutCubic,
                   Ease::InOutSine}) {
        EXPECT_EQ(ApplyEase(e, 0.0f), 0.0f) << static_cast<int>(e);
        EXPECT_EQ(ApplyEase(e, 1.0f), 1.0f) << static_cast<int>(e);
        // Guards against a curve that is forced to 1 at the very end but is still far from it just
        // before, which would show as a jump on the last frame.
        EXPECT_NEAR(ApplyEase(e, 0.999f), 1.0f, 0.01f) << static_cast<int>(e);
    }
    EXPECT_GT(ApplyEase(Ease::OutBack, 0.8f), 1.0f) << "out-back overshoots";
    EXPECT_NEAR(ApplyEase(Ease::InOutQuad, 0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(ApplyEase(Ease::InQuad, 0.5f), 0.25f, 1e-6f);
}

// --- paths ----------------------------------------------------------------------------------------

const std::vector<Vector3> kBend{{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {-1, 4, 0}};

TEST(TweenPathTest, BothTypesPassThroughEveryPointAtItsArcLengthFraction) {
    for (PathType type : {PathType::Linear, PathType::CatmullRom}) {
        TweenPath path(kBend, type, 10);
        EXPECT_EQ(path.PositionAt(0), kBend.front());
        EXPECT_EQ(path.PositionAt(1), kBend.back());
        for (size_t i = 0; i < kBend.size(); ++i) {
            // Asking for a point by its own fraction must give the point back, which ties the
            // length table used by PositionAt to the one behind WaypointFraction for both path
            // types.
            ExpectNear(path.PositionAt(path.WaypointFraction(i)), kBend[i], 1e-4f,
                       type == PathType::Linear ? "linear" : "catmull-rom");
        }
    }
    // Straight segments of lengths 2, 3 and sqrt(10): the fractions are the running lengths.
    TweenPath linear(kBend, PathType::Linear, 10);
    // The total is about 8.162, so the second point sits at 2 / 8.162, about 0.245, and the third
    // at 5 / 8.162, about 0.613.
    float total = 5.0f + std::sqrt(10.0f);
    EXPECT_NEAR(linear.length(), total, 1e-5f);
    EXPECT_NEAR(linear.WaypointFraction(1), 2.0f / total, 1e-6f);
    EXPECT_NEAR(linear.WaypointFraction(2), 5.0f / total, 1e-6f);
}

TEST(TweenPathTest, LinearRunsOnTheChordsAndCatmullRomBendsAwayAtConstantSpeed) {
    TweenPath linear(kBend, PathType::Linear, 10);
    TweenPath curve(kBend, PathType::CatmullRom, 10);
    // Halving the second point's fraction gives the middle of the first segment by length: one
    // unit along a segment of two, which is (1, 0, 0).
    float midFirst = linear.WaypointFraction(1) / 2;
    ExpectNear(linear.PositionAt(midFirst), {1, 0, 0}, 1e-5f);
    // The curve through the bend leaves the first chord: its tangent at (2, 0) points up-left.
    Vector3 c = curve.PositionAt(curve.WaypointFraction(1) / 2);
    EXPECT_GT(std::abs(c.y), 0.05f);
    EXPECT_GT(curve.length(), linear.length() * 0.9f);
    // Even fractions give even steps along the curve.
    std::vector<float> steps;
    for (int i = 0; i < 100; ++i) {
        steps.push_back(Vector3::Distance(curve.PositionAt(i / 100.0f), curve.PositionAt((i + 1) / 100.0f)));
    }
    auto [lo, hi] = std::minmax_element(steps.begin(), steps.end());
    // The three spans have clearly different lengths, roughly 2 to 3.2 units, so stepping evenly
    // in the curve parameter would make steps differ far more than 15 percent. The remaining
    // allowance covers sampling error and the chords cutting across bends.
    EXPECT_LT(*hi / *lo, 1.15f) << "min step " << *lo << ", max step " << *hi;
}

TEST(TweenPathTest, EndTangentsReflectTheNeighbourPoint) {
    // With a reflected neighbour the end segment of three collinear points stays on the line.
    TweenPath path({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, PathType::CatmullRom, 10);
    for (float f : {0.05f, 0.25f, 0.75f, 0.95f}) {
        Vector3 p = path.PositionAt(f);
        EXPECT_NEAR(p.y, 0.0f, 1e-6f);
        // The line is 2 units long, so fraction 0.25 belongs at x = 0.5 and 0.95 at x = 1.9.
        EXPECT_NEAR(p.x, 2.0f * f, 0.02f) << "constant speed on the line";
    }
    // At the corner (0, 0), (1, 0), (1, 1) the phantom point before the start is (-1, 0), so the first
    // segment passes (0.2734375, -0.0234375), its point at a quarter of the curve parameter. Repeating
    // the end point instead would miss it by 0.01.
    TweenPath corner({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, PathType::CatmullRom, 10);
    // Starts far above any real distance so that the first sample replaces it. The samples lie
    // about 0.0005 apart on a curve roughly 2 units long, fine enough for the 0.002 limit to tell
    // the right curve from one that misses by 0.01.
    float closest = 1e9f;
    for (int i = 0; i <= 4000; ++i) {
        closest = std::min(closest,
                           Vector3::Distance(corner.PositionAt(i / 4000.0f), {0.2734375f, -0.0234375f, 0}));
    }
    EXPECT_LT(closest, 2e-3f);
    // A single point and coincident points give a path of length 0 that stays put.
    TweenPath still({{1, 2, 0}, {1, 2, 0}}, PathType::CatmullRom, 10);
    // With a total length of zero there is no meaningful fraction to look up, so the result has to
    // be the shared point and not the outcome of a division by zero.
    EXPECT_EQ(still.PositionAt(0.5f), (Vector3{1, 2, 0}));
}

TEST_F(TweenTest, PathTweenStartsWhereTheObjectIsAndVisitsEveryPoint) {
    struct Case {
        PathType type;
        PathMode mode;
    };
    for (Case c : {Case{PathType::CatmullRom, PathMode::TopDown2D}, Case{PathType::Linear, PathMode::Full3D},
                   Case{PathType::CatmullRom, PathMode::Sidescroller2D}}) {
        // The object sits at z = 3 while the points lie at z = 5, so the final z shows whether a
        // mode follows the points' depth or keeps the object's own.
        Transform& t = Object({0, 0, 3});
        const std::vector<Vector3> points{{2, 0, 5}, {2, 3, 5}, {-1, 4, 5}};
        int completions = 0;
        tweens().Path(t, points, 2.0f, c.type, c.mode, 10).SetEase(Ease::Linear).OnComplete([&] {
            ++completions;
        });
        std::vector<float> closest(points.size(), 1e9f);
        float longestStep = 0;
        for (int f = 0; f < 120; ++f) {
            Vector3 before = t.position();
            Frames(1);
            // The position is seen once per frame, so a point may fall between two samples. The
            // nearer sample is then at most about half a step away, which is why the check below
            // allows longestStep / 2 and does not demand a direct hit.
            longestStep = std::max(longestStep, Vector3::Distance(before, t.position()));
            for (size_t i = 0; i < points.size(); ++i) {
                Vector3 p = points[i];
                if (c.mode != PathMode::Full3D) p.z = 3;
                closest[i] = std::min(closest[i], Vector3::Distance(t.position(), p));
            }
            // One frame covers 1/120 of a path some 8 to 9 units long, under 0.1 units. A path
            // that began at the first listed point would be at least 2 units away.
            if (f == 0) {
                EXPECT_LT(Vector3::Distance(t.position(), {0, 0, 3}), 0.2f) << "starts from the object";
            }
        }
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_LE(closest[i], longestStep / 2 + 1e-4f) << "point " << i;
        EXPECT_EQ(completions, 1);
        Vector3 last = points.back();
        if (c.mode != PathMode::Full3D) last.z = 3;
        EXPECT_EQ(t.position(), last) << (c.mode == PathMode::Full3D ? "full 3D moves z" : "2D modes keep z");
        engine().Destroy(t.gameObject());
    }
}

TEST_F(TweenTest, APathThatBeginsAtTheObjectDoesNotDoubleItsFirstPoint) {
    // Dives list the object's own position first; the curve must be the one through the points alone.
    Transform& listed = Object({0, 3.5f, 0});
    Transform& implied = Object({0, 3.5f, 0});
    tweens().Path(listed, {{0, 3.5f, 0}, {-1, 1.5f, 0}, {0, -0.5f, 0}}, 1, PathType::CatmullRom,
                  PathMode::TopDown2D);
    tweens().Path(implied, {{-1, 1.5f, 0}, {0, -0.5f, 0}}, 1, PathType::CatmullRom, PathMode::TopDown2D);
    // Compares on each frame because both paths end at the same point anyway; a doubled first
    // point would show up as a different start of the curve or different timing along it.
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        ExpectNear(listed.position(), implied.position(), 1e-5f);
    }
}

TEST_F(TweenTest, LookAheadTurnsTheUpAxisAlongTheWayOfTravel) {
    Transform& t = Object();
    // A quarter turn: right, then up, then left; one loop out and one back.
    tweens()
        .Path(t, {{2, 0, 0}, {3, 1, 0}, {3, 3, 0}, {1, 4, 0}}, 2.0f, PathType::CatmullRom,
              PathMode::TopDown2D, 10)
        .SetEase(Ease::Linear)
        .SetLookAt(0.01f)
        .SetLoops(2, LoopType::Yoyo);
    Vector3 previous = t.position();
    for (int f = 0; f < 240; ++f) {
        Frames(1);
        // The direction of travel is measured from the actual movement of this frame, so the check
        // does not depend on the tween's own idea of its heading. A dot product of 0.97 allows
        // roughly 14 degrees between them.
        Vector2 travel = (t.position() - previous).xy().Normalized();
        previous = t.position();
        // Two seconds are 120 frames, so index 119 is the last frame of the way out and 239 the
        // last of the way back. At these ends the look-ahead has no path left in front of it.
        if (f == 119 || f == 239) continue;  // the turning point and the end
        EXPECT_GT(Vector2::Dot(t.up(), travel), 0.97f) << "frame " << f;
    }
    // Ended back at the start facing the way it came: -x (the curve's first stretch bends slightly).
    EXPECT_EQ(t.position(), Vector3{});
    // The outward path leaves the start towards +x, so the returning object arrives there heading
    // towards -x.
    EXPECT_NEAR(t.up().x, -1.0f, 1e-3f);
    EXPECT_NEAR(t.up().y, 0.0f, 0.02f);
}

TEST_F(TweenTest, LookAheadAtTheEndKeepsTheLastDirection) {
    Transform& t = Object();
    tweens().Path(t, {{0, 2, 0}, {2, 2, 0}}, 1.0f, PathType::Linear, PathMode::TopDown2D).SetLookAt(0.2f);
    Frames(60);
    EXPECT_EQ(t.position(), (Vector3{2, 2, 0}));
    EXPECT_NEAR(t.up().x, 1.0f, 1e-4f);
    // Positive angles turn counter-clockwise from an up axis of +y, so an up axis pointing along
    // +x reads as -90 degrees.
    EXPECT_NEAR(t.rotation(), -90.0f, 1e-3f);
}

// --- loops, kills, lifetimes ----------------------------------------------------------------------

TEST_F(TweenTest, LoopsRestartOrRunBackAndOnlyFiniteOnesComplete) {
    struct Case {
        int loops;
        LoopType type;
        float atOneAndAHalf, atTwo, atThree;
        int completions;
    };
    for (Case c :
         {Case{3, LoopType::Restart, 0.5f, 0.0f, 1.0f, 1}, Case{2, LoopType::Yoyo, 0.5f, 0.0f, 0.0f, 1},
          Case{-1, LoopType::Restart, 0.5f, 0.0f, 0.0f, 0}}) {
        Transform& t = Object();
        int completions = 0;
        tweens().MoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completions;
        });
        // After 1.5 seconds each case is halfway through its second loop: a restart is on its way
        // from 0 to 1 again, a yoyo on its way back from 1 to 0, and both stand at 0.5.
        Frames(90);
        EXPECT_NEAR(t.position().x, c.atOneAndAHalf, 1e-3f) << c.loops;
        Frames(30);
        EXPECT_NEAR(t.position().x, c.atTwo, 1e-3f) << c.loops;
        // At three seconds the finite restart has finished and rests at 1, while the endless one
        // has wrapped to the start of its next loop and reads 0.
        Frames(60);
        EXPECT_NEAR(t.position().x, c.atThree, 1e-3f) << c.loops;
        Frames(600);
        EXPECT_EQ(completions, c.completions) << c.loops;
        EXPECT_EQ(tweens().IsTweening(t), c.loops < 0);
        // The endless tween would otherwise run on into the next case, as no completion removes
        // it; for the finite cases nothing is left to kill by now.
        tweens().Kill(t);
    }
}

TEST_F(TweenTest, KilledTweensNeverCompleteAndKillCountsOnlyTheTargetsTweens) {
    Transform& a = Object();
    Transform& b = Object();
    int completions = 0;
    tweens().MoveX(a, 1, 1).OnComplete([&] { ++completions; });
    tweens().Rotate(a, 90, 1).OnComplete([&] { ++completions; });
    Tween& other = tweens().MoveY(b, 1, 1).OnComplete([&] { ++completions; });
    // The handle is what can be asked about later: Get turns it into a tween while that tween
    // lives and into null after the kill, whereas the reference must not be used once the tween is
    // gone.
    TweenHandle otherHandle = other.handle();
    Frames(10);
    float frozenX = a.position().x;
    EXPECT_EQ(tweens().Kill(a), 2);
    EXPECT_EQ(tweens().Kill(a), 0);
    EXPECT_FALSE(tweens().IsTweening(a));
    ASSERT_NE(tweens().Get(otherHandle), nullptr);
    tweens().Kill(otherHandle);
    EXPECT_EQ(tweens().Get(otherHandle), nullptr);
    Frames(120);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(a.position().x, frozenX);
    EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(TweenTest, CompletionActionsMayKillAndStartTweensSafely) {
    Transform& a = Object();
    Transform& b = Object();
    std::vector<std::string> log;
    // Both end on the same frame; the first one's action kills the second before it completes,
    // and chains a new move on its own object.
    tweens().MoveX(a, 1, 0.5f).OnComplete([&] {
        log.push_back("a");
        EXPECT_EQ(tweens().Kill(b), 1);
        tweens().MoveY(a, 2, 0.5f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("chained"); });
    });
    tweens().MoveX(b, 1, 0.5f).OnComplete([&] { log.push_back("b"); });
    Frames(30);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    EXPECT_EQ(a.position().y, 0.0f) << "a tween made in the tween phase starts next frame";
    Frames(15);
    // 15 of 30 linear frames give exactly half of 2. Had the chained tween also advanced on the
    // frame that created it, y would be about 1.067.
    EXPECT_NEAR(a.position().y, 1.0f, 1e-3f);
    Frames(15);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "chained"}));
    EXPECT_EQ(a.position().y, 2.0f);
}

TEST_F(TweenTest, TweensOnADestroyedObjectAreDroppedAndInactiveObjectsKeepTweening) {
    GameObject& parent = engine().CreateObject("parent");
    GameObject& child = engine().CreateObject("child", &parent);
    GameObject& sleeper = engine().CreateObject("sleeper");
    int completions = 0;
    float value = 0;
    tweens().Move(child.transform(), {5, 5, 0}, 1).OnComplete([&] { ++completions; });
    // The value tween touches no transform; the object passed in serves as its owner, so
    // destroying that object has to stop the callback too.
    tweens().Value(parent, 0, 1, 1, [&](float v) { value = v; }).OnComplete([&] { ++completions; });
    tweens().MoveX(sleeper.transform(), 3, 1).OnComplete([&] { ++completions; });
    // Deactivated before the first frame, so this tween reads its start value and runs to its end
    // entirely on an inactive object.
    sleeper.SetActive(false);
    Frames(30);
    EXPECT_GT(value, 0.0f);
    engine().Destroy(parent);
    Frames(1);
    // Destroying the parent takes the child along, which drops the child's move and the parent's
    // value tween together and leaves the sleeper's.
    EXPECT_EQ(tweens().activeCount(), 1);
    float frozen = value;
    Frames(60);
    EXPECT_EQ(value, frozen);
    EXPECT_EQ(completions, 1) << "only the inactive object's tween finishes";
    EXPECT_EQ(sleeper.transform().position().x, 3.0f);
}

TEST_F(TweenTest, AReusedTweenStartsFreshAndOldHandlesStayDead) {
    // Every setting of a finished tween, on its reused storage, must be gone for the next one.
    Transform& a = Object();
    int completions = 0;
    Tween& first = tweens()
                       .Path(a, {{0, 4, 0}, {4, 4, 0}}, 0.5f, PathType::Linear, PathMode::TopDown2D)
                       .SetEase(Ease::Linear)
                       .SetLoops(2, LoopType::Yoyo)
                       .SetLookAt(0.1f)
                       .SetDelay(0.1f)
                       .OnComplete([&] { ++completions; });
    const TweenHandle old = first.handle();
    // The delay and two half-second loops need 1.1 seconds, or 66 frames; 90 leave a margin.
    Frames(90);
    ASSERT_EQ(completions, 1);
    Transform& b = Object({1, 0, 0});
    // A rotation the move has no reason to touch: a look-ahead left over from the path tween would
    // overwrite it.
    b.localRotation = 30;
    Tween& second = tweens().MoveX(b, 3, 1);
    EXPECT_EQ(&second, &first) << "the finished tween's storage is reused";
    // The storage now holds a living tween, yet the old handle must not reach it, so a lookup has
    // to tell the uses apart by id and not by address.
    EXPECT_EQ(tweens().Get(old), nullptr);
    EXPECT_NE(second.handle().id, old.id);
    Frames(30);
    // Out-quad at half time gives 1 + 2 * 0.75 = 2.5. A leftover linear ease and 0.1 second delay
    // would give only 1.8.
    EXPECT_NEAR(b.position().x, 1 + 2 * 0.75f, 1e-4f) << "default ease, no delay, no yoyo";
    EXPECT_EQ(b.rotation(), 30.0f) << "no orientation";
    Frames(30);
    EXPECT_EQ(b.position().x, 3.0f);
    EXPECT_EQ(completions, 1) << "the old action went with the old tween";
    EXPECT_EQ(tweens().activeCount(), 0);
}

// --- rotation -------------------------------------------------------------------------------------

TEST_F(TweenTest, RotationTakesTheShortestWayOrTheFullAmount) {
    struct Case {
        RotateMode mode;
        float from, to, halfway;
    };
    // Fast picks the turn of at most 180 degrees: 350 to 10 goes up by 20 and passes 360, and -170
    // to 170 goes down by 20 and passes -180. FastBeyond360 applies the plain difference, so 350
    // to 10 goes down by 340 and is at 180 halfway.
    for (Case c : {Case{RotateMode::Fast, 350, 10, 360}, Case{RotateMode::Fast, 10, 350, 0},
                   Case{RotateMode::FastBeyond360, 350, 10, 180},
                   Case{RotateMode::FastBeyond360, 0, 720, 360}, Case{RotateMode::Fast, -170, 170, -180}}) {
        Transform& t = Object();
        t.localRotation = c.from;
        tweens().Rotate(t, c.to, 1, c.mode).SetEase(Ease::Linear);
        Frames(30);
        EXPECT_NEAR(t.rotation(), c.halfway, 1e-3f) << c.from << " -> " << c.to;
        Frames(30);
        // The end is the number that was asked for, not its equivalent on the way travelled: 350
        // to 10 passes 360 but finishes at 10, not 370.
        EXPECT_EQ(t.rotation(), c.to);
    }
}

TEST_F(TweenTest, RotateIsWorldAndLocalRotateRelativeToTheParentEvenOverOneFrame) {
    GameObject& parent = engine().CreateObject("parent");
    parent.transform().localRotation = 30;
    Transform& world = engine().CreateObject("world", &parent).transform();
    Transform& local = engine().CreateObject("local", &parent).transform();
    tweens().Rotate(world, 90, 0.5f);
    // A one-frame turn, as homing bullets make every frame: done within that frame's tween phase.
    tweens().LocalRotate(local, 90, kFrame);
    Frames(1);
    // The target is relative to the parent here, so the local value becomes 90 even though the
    // parent is turned by 30.
    EXPECT_EQ(local.localRotation, 90.0f);
    EXPECT_EQ(tweens().activeCount(), 1);
    Frames(29);
    EXPECT_NEAR(world.rotation(), 90.0f, 1e-4f);
    // World 90 under a parent turned by 30 leaves 60 as the local rotation.
    EXPECT_NEAR(world.localRotation, 60.0f, 1e-4f);
}

}  // namespace
}  // namespace sky
