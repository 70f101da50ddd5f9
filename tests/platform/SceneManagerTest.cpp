#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "fixtures/EngineFixture.h"
#include "fixtures/PreparingRenderer.h"
#include "platform/ContentError.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"

namespace sky {
namespace {
using testing::PreparingRenderer;

std::vector<std::string> FiveFiles() {
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i) files.push_back("f" + std::to_string(i) + ".json");
    return files;
}

// Three scenes; the second reads five files in the background, the third a malformed one. The
// parameter: loads advance a share per frame (true, as headless) or on a worker (false, as windowed;
// the same per-frame path in builds without threads).
class SceneManagerTest : public testing::EngineFixture, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        std::filesystem::path content = data_.path() / "content";
        std::filesystem::create_directories(content);
        for (const auto& file : FiveFiles()) std::ofstream(content / file) << "[1,2,3]";
        std::ofstream(content / "bad.json") << "[1,";
        engine_ = std::make_unique<Engine>(
            Engine::Options{.seed = 1, .assetsDir = content, .dataDir = data_.path()});
        engine().scenes().AddToBuild({"First", nullptr, [](Engine& e) { e.CreateObject("a"); }});
        engine().scenes().AddToBuild(
            {"Second", [](Engine&) { return FiveFiles(); }, [](Engine& e) { e.CreateObject("b"); }});
        engine().scenes().AddToBuild({"Broken",
                                      [](Engine&) {
                                          return std::vector<std::string>{"f0.json", "bad.json"};
                                      },
                                      [](Engine& e) { e.CreateObject("c"); }});
        engine().scenes().Activate(0);
        engine().scenes().SetLockstep(GetParam());
    }

    // A worker runs on its own clock: give it real time, frame by frame.
    template <class Done>
    void FramesUntil(Done done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_P(SceneManagerTest, BackgroundLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    auto op = engine().scenes().LoadSceneAsync(1);
    op->allowSceneActivation = false;
    float highest = 0;
    FramesUntil([&] {
        highest = std::max(highest, op->progress());
        return op->progress() == 0.9f;
    });
    EXPECT_EQ(op->progress(), 0.9f);
    EXPECT_LE(highest, 0.9f);
    Frames(10);
    EXPECT_EQ(op->progress(), 0.9f) << "held while activation is off";
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine().scene().name(), "First");
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine().scene().name(), "Second");
    EXPECT_EQ(engine().scene().buildIndex(), 1);
    EXPECT_NE(engine().Find("b"), nullptr);
    EXPECT_EQ(engine().Find("a"), nullptr) << "the first scene's objects are gone";
}

// A renderer still preparing its pictures: the load counts them as its other half and waits for them.
TEST_P(SceneManagerTest, BackgroundLoadWaitsForTheRenderersPictures) {
    PreparingRenderer renderer;
    engine().SetRenderer(&renderer);
    auto op = engine().scenes().LoadSceneAsync(1);  // activation allowed from the start
    FramesUntil([&] { return op->progress() >= 0.45f; });
    EXPECT_EQ(op->progress(), 0.45f) << "every file read, no picture ready";
    renderer.share = 0.5f;
    EXPECT_EQ(op->progress(), 0.45f) << "the renderer is read once a frame, after drawing";
    Frames(1);
    EXPECT_FLOAT_EQ(op->progress(), 0.675f);
    Frames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine().scene().name(), "First");
    renderer.share = 1;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(engine().scene().name(), "Second");
    engine().SetRenderer(nullptr);
}

// A replay has the recorded share in place of its own renderer's (or of none): the load waits as long as
// the recorded one did.
TEST_P(SceneManagerTest, AReplayedShareOfPicturesStandsInForTheRenderers) {
    PreparingRenderer renderer;
    renderer.share = 1;
    engine().SetRenderer(&renderer);
    engine().ReplayPreparedShare(0.0f);
    auto op = engine().scenes().LoadSceneAsync(1);
    FramesUntil([&] { return op->progress() >= 0.45f; });
    EXPECT_EQ(op->progress(), 0.45f);
    Frames(3);
    EXPECT_EQ(engine().scene().name(), "First") << "held although the renderer is ready";
    engine().ReplayPreparedShare(1.0f);
    Frames(1);
    EXPECT_EQ(engine().scene().name(), "Second");
    engine().SetRenderer(nullptr);
}

TEST_P(SceneManagerTest, AMalformedFileStopsTheSwitchWithItsName) {
    auto op = engine().scenes().LoadSceneAsync(2);
    std::string error;
    try {
        FramesUntil([] { return false; });
    } catch (const ContentError& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_EQ(engine().scene().name(), "First");
    EXPECT_FALSE(op->isDone());
}

INSTANTIATE_TEST_SUITE_P(Loads, SceneManagerTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "PerFrame" : "Worker"; });

class SceneManagerPerFrame : public SceneManagerTest {};

TEST_P(SceneManagerPerFrame, ReadsAShareOfTheFilesAtTheEndOfEachFrame) {
    auto op = engine().scenes().LoadSceneAsync(1);
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress(), 0.0f) << "nothing is read before the frame ends";
    // Five files: one a frame, 0.9 x files read / (files + 1), then exactly 0.9 once all are read.
    for (int frame = 1; frame <= 4; ++frame) {
        Frames(1);
        EXPECT_FLOAT_EQ(op->progress(), 0.9f * static_cast<float>(frame) / 6.0f) << frame;
    }
    Frames(1);
    EXPECT_EQ(op->progress(), 0.9f);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_EQ(engine().scene().name(), "Second");
}

INSTANTIATE_TEST_SUITE_P(Loads, SceneManagerPerFrame, ::testing::Values(true),
                         [](const auto&) { return "PerFrame"; });

TEST_P(SceneManagerTest, LoadByNameReplacesAtTheEndOfTheFrameKeepingPersistentObjects) {
    GameObject& keeper = engine().CreateObject("keeper");
    engine().DontDestroyOnLoad(keeper);
    engine().scenes().LoadScene("Second");
    EXPECT_EQ(engine().scene().name(), "First");
    Frames(1);
    EXPECT_EQ(engine().scene().name(), "Second");
    EXPECT_NE(engine().Find("keeper"), nullptr);
    EXPECT_THROW(engine().scenes().LoadScene("Nowhere"), std::invalid_argument);
}

// A scene built ahead (as the start-up check builds it) is attached by its next activation in place of
// its build step; later activations build it again, and roots never attached die with the engine.
TEST_P(SceneManagerTest, ASceneBuiltAheadIsAttachedOnceInsteadOfBuilt) {
    std::vector<std::unique_ptr<GameObject>> ahead;
    ahead.push_back(std::make_unique<GameObject>(engine(), "ahead"));
    engine().scenes().KeepBuilt(1, std::move(ahead));
    std::vector<std::unique_ptr<GameObject>> never;
    never.push_back(std::make_unique<GameObject>(engine(), "never"));
    engine().scenes().KeepBuilt(2, std::move(never));
    EXPECT_EQ(engine().Find("ahead"), nullptr) << "kept roots stay out of the scene until activated";

    engine().scenes().Activate(1);
    EXPECT_NE(engine().Find("ahead"), nullptr);
    EXPECT_EQ(engine().Find("b"), nullptr);
    engine().scenes().Activate(1);
    EXPECT_EQ(engine().Find("ahead"), nullptr);
    EXPECT_NE(engine().Find("b"), nullptr);
}

// The screens of a scene built ahead are prepared from the start of its background load, while the
// current scene shows; every activation prepares them again with what its objects wrote as they woke.
TEST_P(SceneManagerTest, ALoadPreparesTheUiOfTheSceneBuiltAheadAndActivationOfEveryScene) {
    PreparingRenderer renderer;
    renderer.share = 1;
    engine().SetRenderer(&renderer);
    std::vector<std::unique_ptr<GameObject>> ahead;
    ahead.push_back(std::make_unique<GameObject>(engine(), "ahead"));
    engine().scenes().KeepBuilt(1, std::move(ahead));
    auto op = engine().scenes().LoadSceneAsync(1);
    EXPECT_EQ(renderer.preparedUi, std::vector<std::string>{"ahead"}) << "at once, before the files are read";
    FramesUntil([&] { return op->isDone(); });
    EXPECT_EQ(renderer.preparedUi, (std::vector<std::string>{"ahead", "ahead"}));
    engine().scenes().LoadScene("First");
    Frames(1);
    EXPECT_EQ(renderer.preparedUi.back(), "a") << "a scene built on activation";
    engine().SetRenderer(nullptr);
}

}  // namespace
}  // namespace sky
