/*
 * Runs particle systems, animators, sprite and line renderers and audio sources inside an engine
 * built from scenes/effects.json, then compares the state they hold after a known stretch of game
 * time. The fixture gives each of its tests a fresh engine with seed 1, and the tests advance the
 * clock themselves in frames of 1/60 s, so every expected time is a count of frames. Some tests
 * load further engines to compare seeds or to start again from an unplayed scene. Broken content
 * is loaded separately, and the error text is matched piece by piece. The last test uses the audio
 * log on its own, without an engine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContentFixture.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Animator.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace sky {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Particle = ParticleSystem::Particle;

// Stands in for the level banner's end handler: records when the animation's events arrive and, like
// the game's banner, clears the bool that started it.
class BannerReceiver : public Component {
  public:
    BannerReceiver() {
        // The handler runs during the frame that passes the event, so the time it records is that
        // frame's. Clearing the bool here is what lets the animator leave the state; the test sees
        // the change one frame later.
        Expose("OnCompleteAnim", [this] {
            completedAt.push_back(engine().time().time);
            GetComponent<Animator>()->SetBool("levelAnim", false);
        });
        ExposeFloat("OnPulse", [this](float arg) { pulses.push_back(arg); });
    }
    std::vector<double> completedAt;
    std::vector<float> pulses;
};

class RenderComponentsTest : public ::testing::Test {
  protected:
    void SetUp() override { engine_ = Load(1); }

    // All engines loaded by one test share the same data directory and differ only in their seed
    // and in the frames run on them.
    std::unique_ptr<Engine> Load(std::uint64_t seed) {
        auto engine = testing::MakeFixtureEngine(data_, seed);
        // The receiver type exists only in this test, so it must be registered before the scene
        // that uses it is built.
        engine->registry().Register<BannerReceiver>("BannerReceiver");
        testing::BuildScene(*engine, "scenes/effects.json");
        return engine;
    }

    // The path must name an object of the loaded scene, because the result of the lookup is
    // dereferenced directly.
    GameObject& Obj(std::string_view path) { return *engine_->scene().Find(path); }
    void Frame() { engine_->Frame(1.0f / 60.0f); }
    void RunFor(double seconds) {
        // The small margin keeps rounding in the summed frame times from costing an extra frame:
        // 0.25 s should take 15 frames, not 16. Durations that are not whole frames run on to the
        // next one, so 0.11 s takes 7.
        double end = engine_->time().time + seconds - 1e-6;
        while (engine_->time().time < end) Frame();
    }

    // Declared before the engine so that it is destroyed after it: members go in reverse order,
    // and the directory outlives the engine using it.
    testing::TempDir data_;
    std::unique_ptr<Engine> engine_;
};

// --- particles ------------------------------------------------------------------------------------

TEST_F(RenderComponentsTest, ParticleSystemIsAliveUntilTheLastParticleOfItAndItsChildrenDies) {
    ParticleSystem& ps = *Obj("Explosion").GetComponent<ParticleSystem>();
    EXPECT_TRUE(ps.IsAlive());
    Frame();
    EXPECT_EQ(ps.particles().size(), 5u);
    EXPECT_FALSE(ps.isPlaying()) << "a burst-only system stops emitting after its first frame";
    double ownEnd = -1, allEnd = -1;
    // The 3 s limit ends the loop if the system never dies; the times then stay at -1 and the
    // checks below fail instead of the test hanging.
    while (allEnd < 0 && engine_->time().time < 3) {
        Frame();
        // Passing false asks about this system alone, true includes its children. The two answers
        // part at 0.5 s, when only the child still has particles.
        if (ownEnd < 0 && !ps.IsAlive(false)) ownEnd = engine_->time().time;
        if (!ps.IsAlive(true)) allEnd = engine_->time().time;
    }
    // Lifetimes 0.5 s (own) and 1.0 s (child "Sparks"), counted from the first simulated frame.
    EXPECT_NEAR(ownEnd, 0.5, 0.04);
    // The tolerance of 0.04 s is a little over two frames (2/60 = 0.033 s).
    EXPECT_NEAR(allEnd, 1.0, 0.04);
    EXPECT_TRUE(ps.particles().empty());
}

TEST_F(RenderComponentsTest, ParticlesStandStillWhileTheTimeScaleIsZero) {
    ParticleSystem& ps = *Obj("Explosion").GetComponent<ParticleSystem>();
    RunFor(0.2);
    // This is a copy, so it keeps the positions of this moment while the system's own storage goes
    // on being simulated.
    auto before = ps.particles();
    engine_->time().timeScale = 0;
    // 600 frames would be 10 s at normal speed, ten times the longest lifetime, so any ageing by
    // unscaled time would empty the system.
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_TRUE(ps.IsAlive());
    ASSERT_EQ(ps.particles().size(), before.size());
    EXPECT_EQ(ps.particles()[0].position, before[0].position);
    engine_->time().timeScale = 1;
    // Together with the 0.2 s before the pause this makes 1.2 s, past the child's lifetime of 1.0
    // s.
    RunFor(1.0);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(RenderComponentsTest, LoopingSystemEmitsUntilStoppedAndRestartsOnActivation) {
    GameObject& fountain = Obj("Fountain");
    ParticleSystem& ps = *fountain.GetComponent<ParticleSystem>();
    RunFor(2.5);
    EXPECT_TRUE(ps.isPlaying());
    // 30 per second living 0.2…0.4 s, plus a burst of 2 per cycle.
    EXPECT_GE(ps.particles().size(), 5u);
    // Steady emission keeps between 30 x 0.2 = 6 and 30 x 0.4 = 12 particles alive, or 14 with a
    // burst. The limits of 5 and 16 leave a little room for where the frames fall.
    EXPECT_LE(ps.particles().size(), 16u);
    for (const auto& p : ps.particles()) EXPECT_LT(p.age, p.lifetime);
    ps.Stop();
    // Waits longer than the longest lifetime of 0.4 s, so particles emitted just before the stop
    // are gone too.
    RunFor(0.45);
    EXPECT_FALSE(ps.IsAlive());

    fountain.SetActive(false);
    fountain.SetActive(true);  // playOnAwake plays it again
    EXPECT_TRUE(ps.isPlaying());
    fountain.SetActive(false);
    EXPECT_FALSE(ps.IsAlive()) << "hidden systems hold no particles";
}

TEST_F(RenderComponentsTest, ParticleStorageIsMadeWhenTheValuesAreReadAndNeverGrows) {
    for (const char* path : {"Explosion", "Explosion/Sparks", "Fountain"}) {
        // Each path gets an unplayed engine, so the storage is looked at before its system has
        // simulated a frame.
        auto engine = Load(1);
        ParticleSystem& ps = *engine->scene().Find(path)->GetComponent<ParticleSystem>();
        // A vector that reallocates moves its data, so finding the same address after 150 frames
        // shows that no growth took place.
        const Particle* storage = ps.particles().data();
        EXPECT_GE(ps.particles().capacity(), static_cast<std::size_t>(ps.PeakCount())) << path;
        std::size_t most = 0;
        for (int i = 0; i < 150; ++i) {  // several cycles of the looping one
            engine->Frame(1.0f / 60.0f);
            most = std::max(most, ps.particles().size());
        }
        // Without this check a system that never emitted would pass the other two.
        EXPECT_GT(most, 0u) << path;
        EXPECT_LE(most, static_cast<std::size_t>(ps.PeakCount())) << path;
        EXPECT_EQ(ps.particles().data(), storage) << path << " simulated in the storage it was given";
    }
}

TEST_F(RenderComponentsTest, ParticlesAreDeterministicAndLeaveTheGameRandomAlone) {
    RunFor(0.3);
    auto again = Load(1);
    auto other = Load(2);
    // 18 frames of 1/60 s equal the 0.3 s already run on the first engine, so all three are
    // compared at the same age.
    for (int i = 0; i < 18; ++i) {
        again->Frame(1.0f / 60.0f);
        other->Frame(1.0f / 60.0f);
    }
    auto positions = [](Engine& e) {
        std::vector<Vector3> out;
        for (const auto& p : e.scene().Find("Explosion")->GetComponent<ParticleSystem>()->particles())
            out.push_back(p.position);
        return out;
    };
    EXPECT_EQ(positions(*engine_), positions(*again));
    EXPECT_NE(positions(*engine_), positions(*other));
    testing::TempDir otherData;
    // This engine has the same seed but has built no scene and run no frame. If its next random
    // number equals that of the played engine, the particles drew nothing from the game's
    // sequence, although their positions do depend on the seed.
    Engine untouched(
        Engine::Options{.seed = 1, .assetsDir = SKY_TEST_FIXTURES "/assets", .dataDir = otherData.path()});
    EXPECT_EQ(engine_->random().NextU64(), untouched.random().NextU64());
}

// --- animator -------------------------------------------------------------------------------------

TEST_F(RenderComponentsTest, AnimatorBoolEntersStateAndItsEventFiresOnTime) {
    GameObject& banner = Obj("Banner");
    Animator& anim = *banner.GetComponent<Animator>();
    auto& receiver = *banner.GetComponent<BannerReceiver>();
    // Held by reference, so the later checks read the value the animator is writing now.
    Color& label = Obj("Banner/Label").GetComponent<SpriteRenderer>()->color;
    EXPECT_EQ(anim.currentState(), "Idle");

    anim.SetBool("levelAnim", true);
    RunFor(0.25);
    EXPECT_EQ(anim.currentState(), "Banner");
    EXPECT_NEAR(banner.transform().localScale.x, 2 * 0.5f, 1e-3)
        << "half of the scale key, times the base scale 2";
    EXPECT_NEAR(label.a, 0.5f, 1e-3);
    EXPECT_FALSE(Obj("Banner/Glow").activeSelf());
    // Brings the state to 0.75 s: late enough for the glow to be switched on, still short of the
    // event at 1.0 s.
    RunFor(0.5);
    EXPECT_TRUE(Obj("Banner/Glow").activeSelf());
    EXPECT_TRUE(receiver.completedAt.empty());

    RunFor(0.25);  // the event at 1.0 s of the state: 1.0 s of game time after the bool was set
    ASSERT_EQ(receiver.completedAt.size(), 1u);
    EXPECT_NEAR(receiver.completedAt[0], 1.0, 1e-4);
    Frame();  // the handler cleared the bool: back to Idle, animated values back to their own
    EXPECT_EQ(anim.currentState(), "Idle");
    EXPECT_EQ(banner.transform().localScale, (Vector3{2, 2, 2}));
    EXPECT_FLOAT_EQ(label.a, 1.0f);
    // Two more seconds in Idle show that the event does not fire again once its state has been
    // left.
    RunFor(2);
    EXPECT_EQ(receiver.completedAt.size(), 1u);
}

TEST_F(RenderComponentsTest, AnimatorTriggerPlaysOnceAndPositionOffsetsAddToGameMoves) {
    GameObject& banner = Obj("Banner");
    Animator& anim = *banner.GetComponent<Animator>();
    anim.SetTrigger("isDamage");
    Frame();
    EXPECT_EQ(anim.currentState(), "Hit");
    EXPECT_FALSE(anim.GetTrigger("isDamage")) << "the transition consumed it";
    banner.transform().localPosition.x += 1;  // the game moves the object meanwhile
    RunFor(0.11);
    // Frames do not land exactly on 0.11 s, so the expected offset is worked out from the
    // animator's own clock. The rise is 0.5 over 0.25 s: a state time of 0.125 s gives 0.25.
    EXPECT_NEAR(banner.transform().localPosition.y, 0.5f * anim.stateTime() / 0.25f, 1e-4);
    RunFor(0.2);  // past the end of "Hit": back to Idle by its end transition
    EXPECT_EQ(anim.currentState(), "Idle");
    // Leaving the state takes away only the animated offset; the step of 1 made by the game stays.
    EXPECT_NEAR(banner.transform().localPosition.x, 1, 1e-5);
    EXPECT_NEAR(banner.transform().localPosition.y, 0, 1e-5);
}

TEST_F(RenderComponentsTest, LoopingStateFiresItsEventEveryPassAndPausesWithTheClock) {
    GameObject& banner = Obj("Banner");
    Animator& anim = *banner.GetComponent<Animator>();
    auto& receiver = *banner.GetComponent<BannerReceiver>();
    ASSERT_TRUE(anim.Play("Pulse"));
    // The state repeats every 0.5 s, so 1.3 s covers three events and stops before the fourth at
    // 1.75 s.
    RunFor(1.3);
    EXPECT_THAT(receiver.pulses, ElementsAre(2.0f, 2.0f, 2.0f));  // at 0.25, 0.75, 1.25 s
    engine_->time().timeScale = 0;
    float t = anim.stateTime();
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(anim.stateTime(), t);
    EXPECT_EQ(receiver.pulses.size(), 3u);
}

TEST_F(RenderComponentsTest, DisablingAnAnimatorRestoresValuesAndResetsParameters) {
    GameObject& banner = Obj("Banner");
    Animator& anim = *banner.GetComponent<Animator>();
    anim.SetBool("levelAnim", true);
    RunFor(0.1);
    // No frame runs between this call and the checks, so the scale and the bool must be put back
    // during the deactivation itself.
    banner.SetActive(false);
    EXPECT_EQ(banner.transform().localScale, (Vector3{2, 2, 2}));
    EXPECT_FALSE(anim.GetBool("levelAnim"));
    banner.SetActive(true);
    EXPECT_EQ(anim.currentState(), "Idle");
}

TEST_F(RenderComponentsTest, BadControllersAndFieldsStopLoading) {
    // Wraps component and child lists in a scene holding one object, "B", the name that then
    // appears in the error text.
    auto withBanner = [](const std::string& components, const std::string& children) {
        return R"([{"name": "B", "components": [)" + components + R"(], "children": [)" + children + "]}]";
    };
    // These children satisfy the paths used by the banner controller. Without them loading stops
    // at the track for 'Label'; with them it gets as far as the event, which no component on "B"
    // exposes.
    const std::string kids =
        R"({"name": "Label", "components": [{"type": "SpriteRenderer"}]}, {"name": "Glow"})";
    // Each case pairs a scene with the fragments that must all occur in its error, such as the
    // file, the field and the offending value.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {withBanner(R"({"type": "Animator", "controller": "bad_transition"})", ""),
         {"assets/animations/bad_transition.json: transitions[0]: field 'to'", "Charging"}},
        {withBanner(R"({"type": "Animator", "controller": "nope"})", ""),
         {"B components[0] (Animator): field 'controller'", "assets/animations/nope.json"}},
        {withBanner(R"({"type": "Animator"})", ""), {"(Animator): field 'controller'", "required"}},
        {withBanner(R"({"type": "Animator", "controller": "banner"}, {"type": "SpriteRenderer"})", ""),
         {"assets/animations/banner.json: states/Banner/tracks[1]: field 'path'", "'Label'"}},
        {withBanner(R"({"type": "Animator", "controller": "banner"}, {"type": "SpriteRenderer"})", kids),
         {"assets/animations/banner.json: states/Banner/events[0]: field 'operation'", "'OnCompleteAnim'"}},
        {withBanner(R"({"type": "ParticleSystem", "lifetimeMin": 2, "lifetimeMax": 1})", ""),
         {"(ParticleSystem): field 'lifetimeMax'"}},
        {withBanner(R"({"type": "ParticleSystem", "sprite": "smoke"})", ""),
         {"(ParticleSystem): field 'sprite'", "assets/sprites/smoke.svg"}},
        {withBanner(R"({"type": "SpriteRenderer", "material": "none"})", ""),
         {"(SpriteRenderer): field 'material'", "assets/materials/none.json"}},
        {withBanner(R"({"type": "SpriteRenderer", "pivot": [0.5, 1.5]})", ""),
         {"(SpriteRenderer): field 'pivot'", "within 0 and 1"}},
        {withBanner(R"({"type": "LineRenderer", "material": "broken"})", ""),
         {"assets/materials/broken.json: material (Material): field 'tilling'"}},
        {withBanner(R"({"type": "LineRenderer", "positions": [[0, 0]]})", ""),
         {"(LineRenderer): field 'positions'"}},
        {withBanner(R"({"type": "AudioSource", "volume": 2})", ""), {"(AudioSource): field 'volume'"}},
    };
    for (const auto& [objects, expected] : cases) {
        auto engine = testing::MakeFixtureEngine(data_);
        std::string error = testing::LoadError(*engine, objects);
        EXPECT_FALSE(error.empty()) << "loaded: " << objects;
        for (const auto& part : expected) EXPECT_THAT(error, HasSubstr(part));
    }
}

// --- sprites, lines, sound ------------------------------------------------------------------------

TEST_F(RenderComponentsTest, RenderersExposeTheirWorldGeometry) {
    // Plane: size 2 x 1, scaled 2, turned 90° counter-clockwise, at (1, 0).
    auto quad = Obj("Plane").GetComponent<SpriteRenderer>()->WorldQuad();
    // The scaled size is 4 x 2, so corner 0 starts at (-2, -1), turns to (1, -2) and moves by (1,
    // 0) to (2, -2). Corner 2, opposite, goes from (2, 1) to (-1, 2) to (0, 2).
    EXPECT_NEAR(quad[0].x, 2, 1e-5);
    EXPECT_NEAR(quad[0].y, -2, 1e-5);
    EXPECT_NEAR(quad[2].x, 0, 1e-5);
    EXPECT_NEAR(quad[2].y, 2, 1e-5);

    LineRenderer& beam = *Obj("Beam").GetComponent<LineRenderer>();
    EXPECT_EQ(beam.material.texture, "ui_bar");
    EXPECT_EQ(beam.material.tiling, (Vector2{1, 4}));
    auto line = beam.WorldQuad();
    // The beam rises from (0, 0) to (0, 4) and widens: corner 0 lies half the start width, 0.1, to
    // the left, and corner 2 half the end width, 0.2, to the right.
    EXPECT_EQ(line[0], (Vector2{-0.1f, 0}));
    EXPECT_EQ(line[2], (Vector2{0.2f, 4}));
    // A line without length has no direction to lay its width across.
    beam.SetPosition(1, {0, 0, 0});  // zero length: collapses onto the start
    EXPECT_EQ(beam.WorldQuad()[3], (Vector2{0, 0}));
}

TEST_F(RenderComponentsTest, AudioSourcePlaysItsClipThroughTheEnginesAudio) {
    AudioSource& source = *Obj("Sound").GetComponent<AudioSource>();
    source.Play();
    auto played = engine_->audio().played();  // playOnAwake, then Play
    ASSERT_EQ(played.size(), 2u);
    for (const Audio::Played& p : played) {
        EXPECT_EQ(p.clip, "coin");
        EXPECT_EQ(p.volume, 0.5f);
    }
}

TEST(AudioTest, ALongSessionKeepsOnlyTheLatestPlays) {
    Audio audio;
    // Three plays more than the log holds push out clip0, clip1 and clip2, leaving clip3 as the
    // oldest. The play count still includes the dropped ones.
    const std::size_t plays = Audio::kRemembered + 3;
    for (std::size_t i = 0; i < plays; ++i) audio.Play("clip" + std::to_string(i), 0.25f);
    auto played = audio.played();
    ASSERT_EQ(played.size(), Audio::kRemembered);
    EXPECT_EQ(played.front().clip, "clip3");
    EXPECT_EQ(played.back().clip, "clip" + std::to_string(plays - 1));
    EXPECT_EQ(audio.playCount(), static_cast<long long>(plays));
}

}  // namespace
}  // namespace sky
